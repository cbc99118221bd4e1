#pragma once
// The parts of the painter, each in a file of its own: screen_painter.cpp decides what goes out
// and sends glyphs and styles, cursor_moves.cpp moves the cursor the cheapest way, and
// band_scroll.cpp carries out a band scroll. Here: a cell's look, and what each part offers the
// others.
//
// A cell's look is its character (0 shows as a blank) and attribute packed in one number, so
// that two cells that look alike compare equal and are not sent again; every blank that looks
// like a cleared cell has the one look cleared_look.

#include <stdint.h>

#include "console.h"
#include "line_scroll.h"
#include "region_scroll.h"
#include "screen_painter.h"

namespace painter_parts {

constexpr int32_t unknown_look = -1;
constexpr int32_t cleared_look = ' ' | 1 << 16;  // its attribute reads as 0

inline uint8_t character_of(int32_t look) {
  return static_cast<uint8_t>(look & 0xFF);
}
inline uint8_t attribute_of(int32_t look) {
  return static_cast<uint8_t>((look >> 8) & 0xFF);
}

// The screen's rows and columns that the terminal has room for.
inline int visible_rows(const screen_painter* p) {
  return p->rows < screen_rows ? p->rows : screen_rows;
}
inline int visible_columns(const screen_painter* p) {
  return p->columns < screen_columns ? p->columns : screen_columns;
}

// screen_painter.cpp: glyphs, styles, rows.
int glyph_length(const terminal_profile& profile, uint8_t character);
void output_glyph(screen_painter* p, uint8_t character);
void set_style(screen_painter* p, const terminal_style& wanted);
void use_style(screen_painter* p, uint8_t attribute);
// Whether a cell of look shows as it should when written in the current style and set.
bool current_style_shows(const screen_painter* p, int32_t look);
// Paints the row's changed cells.
void paint_row(screen_painter* p, const int32_t* looks, int row);

// cursor_moves.cpp
// Moves the cursor to row and column (from 0) with the fewest bytes.
void move_cursor(screen_painter* p, int row, int column);
// Follows the cursor over a glyph just written.
void advance_cursor(screen_painter* p);

// band_scroll.cpp: the band moved by one, the blanked row painted, the copy of what the
// terminal shows moved to match.
void scroll_in_region(screen_painter* p, const int32_t* looks, const region_scroll& scroll);
void scroll_by_lines(screen_painter* p, const int32_t* looks, const region_scroll& scroll,
                     const line_scroll& lines);

}  // namespace painter_parts
