#pragma once
// Runs of one glyph sent once and repeated by the terminal (REP, ECMA-48), where that takes
// fewer bytes than sending each copy: a frame's line, the blanks around a list entry.

#include <stdint.h>

#include "terminal_profile.h"

constexpr int repeat_sequence_size = 16;

// Writes to out (repeat_sequence_size bytes) the sequence that repeats the glyph just sent
// count more times, in the standard form, and returns its length; returns 0, leaving out
// empty, when sending the count copies of a glyph of glyph_length bytes is no longer.
int repeat_sequence(char* out, int count, int glyph_length);

struct repeated_run {
  int cells;  // the cells the glyph and the sequence cover; 0: the run is not repeated
  char sequence[repeat_sequence_size];
  int length;
};

// Of run cells of character that start at column, those sent as the glyph once and a repeat
// count where the terminal repeats and that is shorter. last_cell_scrolls: writing the run's
// last cell would scroll the whole terminal (its bottom right cell); columns: the terminal's.
repeated_run choose_repeat(const terminal_profile& profile, uint8_t character, int column, int run,
                           bool last_cell_scrolls, int columns);
