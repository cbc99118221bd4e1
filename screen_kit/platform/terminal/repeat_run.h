#pragma once
// Runs of one glyph sent once and repeated by the terminal (REP, ECMA-48), where that takes
// fewer bytes than sending each copy: a frame's line, the blanks around a list entry.

constexpr int repeat_sequence_size = 16;

// Writes to out (repeat_sequence_size bytes) the sequence that repeats the glyph just sent
// count more times, in the standard form, and returns its length; returns 0, leaving out
// empty, when sending the count copies of a glyph of glyph_length bytes is no longer.
int repeat_sequence(char* out, int count, int glyph_length);
