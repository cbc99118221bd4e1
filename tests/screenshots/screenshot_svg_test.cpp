// The SVG renderer on hand-made screens: background rectangles, text runs, glyphs and colours.

#include "screenshot_svg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screenshot {

// Runs print as words when a layout differs.
void PrintTo(const background_run& run, std::ostream* out) {
  *out << "{column " << run.column << ", row " << run.row << ", length " << run.length
       << ", colour " << run.colour << "}";
}
// Overload in namespace screenshot, because GoogleTest finds PrintTo by argument-dependent lookup
// in the namespace of the run types; in the anonymous namespace below it would not be found.
void PrintTo(const text_run& run, std::ostream* out) {
  *out << "{column " << run.column << ", row " << run.row << ", length " << run.length
       << ", colour " << run.colour << ", \"" << run.text << "\"}";
}

}  // namespace screenshot

namespace {

using screenshot::background_run;
using screenshot::lay_out;
using screenshot::screen_layout;
using screenshot::text_run;

// Starts as blanks with attribute 0x07, light grey on black, so cells a test leaves alone give
// background runs of colour 0 and no text.
struct hand_made_screen {
  std::vector<screen_cell> cells =
      std::vector<screen_cell>(screen_cell_count, screen_cell{' ', 0x07});

  // Writes one cell per byte, left to right. column is the function's own copy, so the caller's
  // position does not move. Nothing wraps or clips: bytes past column 80 would land in the next
  // row, and past the last row outside the vector. The loop variable is unsigned so that codes
  // from 128 up stay positive.
  void put(int column, int row, const std::string& bytes, uint8_t attribute) {
    for (unsigned char c : bytes)
      cells[(row - 1) * screen_columns + (column++ - 1)] = {c, attribute};
  }
  screen_layout layout() const { return lay_out(cells.data()); }
};

// The runs of one row, background or text, in their order.
template <typename run_type>
std::vector<run_type> runs_of_row(const std::vector<run_type>& runs, int row) {
  std::vector<run_type> of_row;
  for (const run_type& run : runs)
    if (run.row == row) of_row.push_back(run);
  return of_row;
}

TEST(ScreenshotLayout, BlankScreenIsOneRectanglePerRowAndNoText) {
  const screen_layout layout = hand_made_screen{}.layout();
  // An ASSERT, since the loop below indexes one rectangle per row and must not run on a shorter
  // list.
  ASSERT_EQ(layout.backgrounds.size(), size_t(screen_rows));
  for (int row = 1; row <= screen_rows; ++row)
    EXPECT_EQ(layout.backgrounds[row - 1], (background_run{1, row, 80, 0}));
  EXPECT_TRUE(layout.texts.empty());
}

TEST(ScreenshotLayout, BackgroundRunsSplitWhereTheColourChanges) {
  hand_made_screen screen;
  // 0x1E holds background 1 in its high digit and foreground 14 in its low one. The four
  // characters fill columns 3 to 6.
  screen.put(3, 2, "A&B<", 0x1E);    // yellow on blue
  screen.put(79, 2, "  ", 0x47);     // blanks on red up to the last column
  screen.put(1, 3, "xy", 0xF0 | 1);  // blinking: background 7, not 15
  const screen_layout layout = screen.layout();
  // The lengths add up to the whole row: 2 + 4 + 72 + 2 = 80. The black cells on either side of
  // the blue ones stay two runs, as only neighbours join.
  EXPECT_EQ(
      runs_of_row(layout.backgrounds, 2),
      (std::vector<background_run>{{1, 2, 2, 0}, {3, 2, 4, 1}, {7, 2, 72, 0}, {79, 2, 2, 4}}));
  // 0xF1 has the blink bit 0x80 set; without it 0x71 remains, background 7 and foreground 1.
  EXPECT_EQ(runs_of_row(layout.backgrounds, 3),
            (std::vector<background_run>{{1, 3, 2, 7}, {3, 3, 78, 0}}));
  // The red blanks in columns 79 and 80 have a rectangle but no text run.
  EXPECT_EQ(runs_of_row(layout.texts, 2), (std::vector<text_run>{{3, 2, 4, 14, "A&B<"}}));
  EXPECT_EQ(runs_of_row(layout.texts, 3), (std::vector<text_run>{{1, 3, 2, 1, "xy"}}));
}

TEST(ScreenshotLayout, TextRunsFollowTheForegroundAndSkipBlankEnds) {
  struct case_ {
    const char* name;
    std::vector<std::pair<std::string, uint8_t>> pieces;  // written from column 1 on
    std::vector<text_run> expected;
  };
  // In the third case the explicit length 3 keeps the zero byte in the string, and "b" is added
  // separately because the hex escape \xFF would otherwise take it in as another digit.
  const std::vector<case_> cases = {
      {"blanks of another colour join the run",
       {{"ab", 0x0F}, {" ", 0x04}, {"cd", 0x0F}, {"e", 0x04}},
       {{1, 1, 5, 15, "ab cd"}, {6, 1, 1, 4, "e"}}},
      {"blank ends are no part of a run", {{"  x  y  ", 0x0F}}, {{3, 1, 4, 15, "x  y"}}},
      {"codes 0 and 255 are blanks",
       {{std::string("a\0\xFF", 3) + "b", 0x0F}},
       {{1, 1, 4, 15, "a  b"}}},
      {"the same colour on another background is one run",
       {{"ab", 0x1F}, {"cd", 0x4F}},
       {{1, 1, 4, 15, "abcd"}}},
  };
  for (const case_& c : cases) {
    hand_made_screen screen;
    int column = 1;
    for (const auto& [bytes, attribute] : c.pieces) {
      screen.put(column, 1, bytes, attribute);
      // One byte fills one cell, so the next piece starts right behind this one: "ab" at column 1
      // puts the following blank at column 3.
      column += int(bytes.size());
    }
    EXPECT_EQ(runs_of_row(screen.layout().texts, 1), c.expected) << c.name;
  }
}

TEST(ScreenshotLayout, CodePageCharactersBecomeTheirUnicodeGlyphs) {
  hand_made_screen screen;
  screen.put(1, 25, "\xC9\xCD\xBB\xBA\xC8\xBC\xDA\xC4\xBF\xB3\xC0\xD9", 0x1F);
  screen.put(20, 25, "\x01\x1A\x7F\x9C\xB0\xDB\xE1\xFE", 0x1E);
  // length counts cells, not UTF-8 bytes: the 12 frame characters take three bytes each in text,
  // yet the run is 12 long.
  EXPECT_EQ(runs_of_row(screen.layout().texts, 25),
            (std::vector<text_run>{{1, 25, 12, 15, "╔═╗║╚╝┌─┐│└┘"}, {20, 25, 8, 14, "☺→⌂£░█ß■"}}));
}

// Colour 12 is colour 4 with 55 added to each part, but 6 and 14 break that pattern: 6 is brown,
// with its green halved to 55, while 14 is full yellow.
TEST(ScreenshotPalette, StandardTextModeColours) {
  const std::vector<std::pair<int, std::string>> colours = {
      {0, "#000000"}, {1, "#0000AA"}, {4, "#AA0000"},  {5, "#AA00AA"},  {6, "#AA5500"},
      {7, "#AAAAAA"}, {8, "#555555"}, {12, "#FF5555"}, {14, "#FFFF55"}, {15, "#FFFFFF"},
  };
  for (const auto& [colour, expected] : colours)
    EXPECT_EQ(screenshot::palette_colour(colour), expected) << "colour " << colour;
}

// The layout is written by hand and does not cover the screen, so this checks the writer without
// lay_out.
TEST(ScreenshotSvg, WritesCellsAsPixelsAndEscapesText) {
  screen_layout layout;
  layout.backgrounds = {{1, 1, 80, 1}, {3, 2, 4, 4}};
  layout.texts = {{3, 2, 2, 15, "<&"}};
  const std::string svg = screenshot::write_svg(layout, "menu & more");
  // 80 columns of 10 pixels and 25 rows of 19 give 800 by 475. rfind from position 0 can only
  // match at the very start.
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"475\"", 0),
            0u)
      << svg;
  EXPECT_NE(svg.find("<title>menu &amp; more</title>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"800\" height=\"19\" fill=\"#0000AA\"/>"),
            std::string::npos)
      << svg;
  // Column 3, row 2 begins at x = (3 - 1) * 10 = 20 and y = (2 - 1) * 19 = 19.
  EXPECT_NE(svg.find("<rect x=\"20\" y=\"19\" width=\"40\" height=\"19\" fill=\"#AA0000\"/>"),
            std::string::npos)
      << svg;
  // Each glyph has its own x, which keeps it in its cell whatever the font's width. The baseline
  // lies 15 pixels below the row's top: 19 + 15 = 34.
  EXPECT_NE(svg.find("<text x=\"20 30\" y=\"34\" fill=\"#FFFFFF\">&lt;&amp;</text>"),
            std::string::npos)
      << svg;
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

}  // namespace
