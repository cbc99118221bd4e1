#pragma once
// What the painter knows of the terminal, which its layers below it (cursor_moves.h,
// band_scroll.h) keep up to date as they send: the pen's state, the copy of what the terminal
// shows, where its cursor is.

#include <stdint.h>

#include "pen.h"
#include "screen_cell.h"

struct screen_painter {
  terminal_pen pen;                  // its profile and output are the painter's
  int rows, columns;                 // the terminal's size; cells beyond it are not drawn
  int32_t shown[screen_cell_count];  // each cell's look now (see cell_look.h), -1 unknown
  bool clear_first;                  // the next paint starts from a cleared terminal
  int cursor_row, cursor_column;     // 0-based; -1: not known (after the last column, say)
  // The row whose start the next glyph goes to, where the last column of the row above was
  // just written on a terminal that wraps (see glyph_wraps_to); -1: none.
  int wrap_row;
  int cursor_shape;           // the cursor_type the terminal shows, -1 unknown
  bool cursor_style_changed;  // a shape was set with Ss, so Se resets it at the end
};

// The screen's rows and columns that the terminal has room for.
inline int visible_rows(const screen_painter* p) {
  return p->rows < screen_rows ? p->rows : screen_rows;
}
inline int visible_columns(const screen_painter* p) {
  return p->columns < screen_columns ? p->columns : screen_columns;
}
// Whether a glyph in the terminal's last column wraps at once (am without xenl) with the
// margins left on: written in the bottom row of the screen or of a scrolling region, it
// scrolls.
inline bool last_column_scrolls(const screen_painter* p) {
  const terminal_caps& caps = p->pen.profile->caps;
  return caps.auto_margins && !caps.newline_glitch && !p->pen.profile->margins_off;
}
