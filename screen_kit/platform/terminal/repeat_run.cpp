// Repeating the glyph just sent.

#include "repeat_run.h"

#include <stdio.h>

int repeat_sequence(char* out, int count, int glyph_length) {
  out[0] = 0;
  if (count < 1) return 0;
  char sequence[repeat_sequence_size];
  const int length = snprintf(sequence, sizeof sequence, "\x1b[%db", count);
  if (length >= count * glyph_length) return 0;
  snprintf(out, repeat_sequence_size, "%s", sequence);
  return length;
}
