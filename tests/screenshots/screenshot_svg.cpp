// Lays out the 80x25 cells as background rectangles and text runs, and writes them as SVG.

#include "screenshot_svg.h"

#include <stdio.h>

#include <sstream>

#include "cp437_unicode.h"
#include "dos_colour.h"

namespace screenshot {
namespace {

int foreground_of(screen_cell cell) {
  return cell.attribute & 0x0F;
}
int background_of(screen_cell cell) {
  return (cell.attribute >> 4) & 0x07;  // bit 7 is blink, not a brighter background
}

// Cells that show no glyph, only their background: the blank, and the two characters that the
// video hardware also draws empty (code 0, and code 255, the non-breaking blank).
bool is_blank(uint8_t character) {
  return character == ' ' || character == 0 || character == 255;
}

void append_glyph(std::string& out, uint8_t character) {
  if (is_blank(character)) {
    out += ' ';
    return;
  }
  char utf8[3];
  out.append(utf8, size_t(cp437_to_utf8(character, utf8)));
}

void lay_out_backgrounds(const screen_cell* row_cells, int row, screen_layout& layout) {
  int start = 0;
  for (int column = 1; column <= screen_columns; ++column) {
    const bool run_ends = column == screen_columns ||
                          background_of(row_cells[column]) != background_of(row_cells[start]);
    if (!run_ends) continue;
    layout.backgrounds.push_back({start + 1, row, column - start, background_of(row_cells[start])});
    start = column;
  }
}

void lay_out_texts(const screen_cell* row_cells, int row, screen_layout& layout) {
  int column = 0;
  while (column < screen_columns) {
    if (is_blank(row_cells[column].character)) {
      ++column;
      continue;
    }
    const int start = column, colour = foreground_of(row_cells[start]);
    int end = start + 1;  // one past the last glyph of the run
    for (int next = end; next < screen_columns; ++next) {
      if (is_blank(row_cells[next].character)) continue;
      if (foreground_of(row_cells[next]) != colour) break;
      end = next + 1;
    }
    text_run run{start + 1, row, end - start, colour, {}};
    for (int cell = start; cell < end; ++cell)
      append_glyph(run.text, row_cells[cell].character);
    layout.texts.push_back(run);
    column = end;
  }
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string palette_colour(int colour) {
  const rgb_colour& rgb = dos_palette[colour & 0x0F];
  char text[8];
  snprintf(text, sizeof text, "#%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
  return text;
}

screen_layout lay_out(const screen_cell* cells) {
  screen_layout layout;
  for (int row = 1; row <= screen_rows; ++row) {
    const screen_cell* row_cells = cells + (row - 1) * screen_columns;
    lay_out_backgrounds(row_cells, row, layout);
    lay_out_texts(row_cells, row, layout);
  }
  return layout;
}

std::string write_svg(const screen_layout& layout, const std::string& title) {
  const int width = screen_columns * cell_width, height = screen_rows * cell_height;
  // DejaVu Sans Mono advances 1233/2048 em a glyph, so at 16.61 pixels each glyph is exactly one
  // cell wide: renderers that place a run's glyphs one after the other (and ignore the x of each)
  // keep them in their cells too. Its ascent and descent together (2384/2048 em) just exceed
  // the cell's height, so the box-drawing lines of adjacent rows meet.
  const char* font_size = "16.61";
  const int baseline = 15;
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << " " << height << "\""
      << " font-family=\"'DejaVu Sans Mono', 'Liberation Mono', Consolas, monospace\""
      << " font-size=\"" << font_size << "\" xml:space=\"preserve\">\n";
  svg << "<title>" << escaped(title) << "</title>\n";
  svg << "<g shape-rendering=\"crispEdges\">\n";
  for (const background_run& run : layout.backgrounds)
    svg << "<rect x=\"" << (run.column - 1) * cell_width << "\" y=\"" << (run.row - 1) * cell_height
        << "\" width=\"" << run.length * cell_width << "\" height=\"" << cell_height << "\" fill=\""
        << palette_colour(run.colour) << "\"/>\n";
  svg << "</g>\n";
  // Each glyph has its own x, so every one stands in its cell whatever the advance of the font
  // that shows it.
  for (const text_run& run : layout.texts) {
    svg << "<text x=\"";
    for (int cell = 0; cell < run.length; ++cell)
      svg << (cell ? " " : "") << (run.column - 1 + cell) * cell_width;
    svg << "\" y=\"" << (run.row - 1) * cell_height + baseline << "\" fill=\""
        << palette_colour(run.colour) << "\">" << escaped(run.text) << "</text>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace screenshot
