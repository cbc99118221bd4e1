// Repeating the glyph just sent: when a run may be repeated, and the sequence.

#include "repeat_run.h"

#include <stdio.h>

#include "pen.h"

int repeat_sequence(char* out, int count, int glyph_length) {
  out[0] = 0;
  if (count < 1) return 0;
  char sequence[repeat_sequence_size];
  const int length = snprintf(sequence, sizeof sequence, "\x1b[%db", count);
  if (length >= count * glyph_length) return 0;
  snprintf(out, repeat_sequence_size, "%s", sequence);
  return length;
}

// Only glyphs sent as one ASCII byte are repeated: tmux ignores a repeat after a UTF-8
// character, and which set a terminal repeats a line-drawing glyph in is not sure. Nor does a
// run end next to the last column: libvterm (the terminal of several editors) then takes the
// cursor for one waiting to wrap, and wraps the glyph that follows.
repeated_run choose_repeat(const terminal_profile& profile, uint8_t character, int column, int run,
                           bool last_cell_scrolls, int columns) {
  repeated_run repeated = {};
  if (!profile.repeats || !sent_as_ascii(profile, character)) return repeated;
  if (last_cell_scrolls) --run;
  if (column + run == columns - 1) --run;
  repeated.length = repeat_sequence(repeated.sequence, run - 1, glyph_length(profile, character));
  if (repeated.length > 0) repeated.cells = run;
  return repeated;
}
