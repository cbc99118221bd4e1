#pragma once
// Cursor moves over the pen: the cheapest of an absolute move, a relative one, line feeds, a
// carriage return, or rewriting with the pen the cells on the way as the painter's copy of
// the terminal has them.

#include "painter_state.h"

// Moves the cursor to row and column (from 0) with the fewest bytes.
void move_cursor(screen_painter* p, int row, int column);
// Follows the cursor over a glyph just written.
void advance_cursor(screen_painter* p);
