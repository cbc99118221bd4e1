#pragma once
// Pictures of the 80x25 text screen as SVG, drawn from the console's cells: the 16 colours of
// the standard VGA text palette, the code page 437 characters as their Unicode glyphs in a
// monospace font. The blink bit is ignored: a cell shows its colours as if it did not blink.
//
// The picture is laid out first (which rectangles, which text runs) and written second, so a
// test can check the layout without reading SVG.

#include <stdint.h>

#include <string>
#include <vector>

#include "screen_cell.h"

namespace screenshot {

// Size of one character cell in the picture, in pixels.
constexpr int cell_width = 10;
constexpr int cell_height = 19;

// One colour of the text palette, as a VGA shows it, as "#RRGGBB"; colour is 0 to 15.
std::string palette_colour(int colour);

// A background rectangle: the cells column to column + length - 1 of one row (1-based, screen
// coordinates), all of one background colour.
struct background_run {
  int column, row, length, colour;
  bool operator==(const background_run&) const = default;
};

// A text run: cells of one row that start at column and show their characters in one foreground
// colour. Blanks inside a run belong to it whatever their foreground, since nothing of them
// shows; a run never starts or ends with a blank. text is UTF-8, one glyph per cell.
struct text_run {
  int column, row, length, colour;
  std::string text;
  bool operator==(const text_run&) const = default;
};

struct screen_layout {
  std::vector<background_run> backgrounds;  // row by row, left to right, covering every cell
  std::vector<text_run> texts;              // row by row, left to right
};

screen_layout lay_out(const screen_cell* cells);

// The SVG document of a layout; title names the picture (its <title>).
std::string write_svg(const screen_layout& layout, const std::string& title);

inline std::string render_svg(const screen_cell* cells, const std::string& title) {
  return write_svg(lay_out(cells), title);
}

}  // namespace screenshot
