#pragma once
// Cursor moves over the pen: the cheapest of an absolute move, a relative one, line feeds, a
// carriage return, or rewriting with the pen the cells on the way as the painter's copy of
// the terminal has them.

#include "painter_state.h"

// Moves the cursor to row and column (from 0) with the fewest bytes.
void move_cursor(screen_painter* p, int row, int column);
// Follows the cursor over a glyph just written.
void advance_cursor(screen_painter* p);
// Whether the next glyph goes to row and column by itself: the start of the row below a last
// column just written, on a terminal that wraps there (at once, or at that glyph) and cannot
// have its wrapping turned off (am without rmam). The cursor is then taken to be there; the
// caller must write a glyph next.
bool glyph_wraps_to(screen_painter* p, int row, int column);
// Forgets a wrap to come: the cursor was placed by other means.
inline void forget_wrap(screen_painter* p) {
  p->wrap_row = -1;
}
