// Frames, panels with captions, centred text, region clearing and the key reader, cell by cell.

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <array>
#include <string>

#include "console.h"
#include "console_backend.h"
#include "fatal_exit.h"
#include "memory_console.h"
#include "memory_console_fixture.h"
#include "panel.h"
#include "read_key.h"
#include "screen_check.h"

using namespace screen_test;

namespace {

// The top row as top_line gives it from the left corner on ('<' and '>' the corners, '-' the
// line, anything else itself), over the frame put_frame or put_panel drew in attribute.
void put_top_line(screen& s, int left, int top, uint8_t attribute, const frame_pieces& pieces,
                  const std::string& top_line) {
  // The marks '<', '>' and '-' are replaced wherever they stand, so a caption that contained one
  // of them could not be expected literally.
  int column = left;
  for (char c : top_line) {
    uint8_t character = uint8_t(c);
    if (c == '<') character = pieces.top_left;
    if (c == '>') character = pieces.top_right;
    if (c == '-') character = pieces.horizontal;
    // One cell per character: the length of top_line alone decides how far the row reaches, and
    // nothing here compares it with the frame's width.
    cell_at(s, column++, top) = {character, attribute};
  }
}

// Any style other than double_frame gets the single line, so a wrong value in a case table shows
// as a wrong frame and not as an error.
const frame_pieces& pieces_of(uint8_t style) {
  return style == double_frame ? double_line : single_line;
}

// The frame as it must look over under, the top row as top_line gives it. Cells inside the
// frame are left as they are.
screen frame_over(screen under, int left, int top, int right, int bottom, uint8_t attribute,
                  uint8_t style, const std::string& top_line) {
  // under is a copy, so the caller's pattern stays intact for the next comparison. The top row
  // goes on second, because it has to overwrite the plain one that put_frame drew.
  put_frame(under, left, top, right, bottom, attribute, pieces_of(style));
  put_top_line(under, left, top, attribute, pieces_of(style), top_line);
  return under;
}

// The whole panel: blanks in attribute inside, the frame around them.
screen panel_over(screen under, int left, int top, int right, int bottom, uint8_t attribute,
                  uint8_t style, const std::string& top_line) {
  put_panel(under, left, top, right, bottom, attribute, pieces_of(style));
  put_top_line(under, left, top, attribute, pieces_of(style), top_line);
  return under;
}

// One call of draw_panel and the panel it must leave. The corners may come reversed, while
// top_line always belongs to the sorted rectangle and is as long as that is wide.
struct panel_case {
  const char* name;
  int left, top, right, bottom;  // as passed
  int background, foreground;
  const char* caption;
  uint8_t style;
  uint8_t attribute;     // the panel's cells
  std::string top_line;  // from the left corner of the normalised rectangle
};

// Prints the case as the call it stands for, so a failure can be repeated by hand. The style goes
// through int because a uint8_t would be printed as a character.
std::ostream& operator<<(std::ostream& out, const panel_case& c) {
  return out << c.name << ": draw_panel(" << c.left << ", " << c.top << ", " << c.right << ", "
             << c.bottom << ", " << c.background << ", " << c.foreground << ", \"" << c.caption
             << "\", " << int(c.style) << ")";
}

std::string line(int count) {
  return std::string(size_t(count), '-');
}

// A top row without a caption: the two corners with count pieces of line between them.
std::string bare_top(int count) {
  // The two extra pieces are the corners' places, overwritten below; bare_top(4) is "<---->", the
  // top of a panel 6 wide.
  std::string top(size_t(count) + 2, '-');
  top.front() = '<';
  top.back() = '>';
  return top;
}

// A caption has width - 6 characters at most: two corners, a piece of line on each side and a
// blank on each side take the rest. The 7 wide panel therefore keeps only 'H' and the 6 wide one
// nothing. Where the line cannot be split evenly, the longer part may be on either side: 27 and 26
// pieces around 23 characters on 80 columns, but 2 and 3 around "Hi" on 11.
const panel_case panel_cases[] = {
    {"the list box of 40 drivers", 16, 6, 63, 20, 7, 0, "Midi Drivers Available", 1, 0x70,
     "<" + line(11) + " Midi Drivers Available " + line(11) + ">"},
    {"reversed corners", 63, 20, 16, 6, 7, 0, "Midi Drivers Available", 1, 0x70,
     "<" + line(11) + " Midi Drivers Available " + line(11) + ">"},
    {"only right and left reversed", 30, 4, 10, 9, 4, 15, "Box", 0, 0x4F,
     "<" + line(7) + " Box " + line(7) + ">"},
    {"7 wide keeps one character", 10, 3, 16, 8, 7, 0, "Hello", 1, 0x70, "<- H ->"},
    {"6 wide shows no caption", 10, 3, 15, 8, 7, 0, "Hello", 1, 0x70, bare_top(4)},
    {"empty caption", 10, 3, 30, 8, 1, 15, "", 0, 0x1F, bare_top(19)},
    {"caption of exactly width - 6", 10, 3, 21, 8, 7, 0, "ABCDEF", 1, 0x70, "<- ABCDEF ->"},
    {"longer caption cut to width - 6", 10, 3, 21, 8, 7, 0, "ABCDEFGH", 1, 0x70, "<- ABCDEF ->"},
    {"odd caption, single frame", 5, 2, 25, 10, 2, 14, "Odd", 0, 0x2E,
     "<" + line(7) + " Odd " + line(7) + ">"},
    {"2 wide: corners only on the edges", 10, 3, 11, 8, 7, 0, "Hi", 1, 0x70, "<>"},
    {"2 high: no sides", 10, 3, 20, 4, 7, 0, "Hi", 1, 0x70, "<-- Hi --->"},
    {"background keeps three bits", 40, 12, 60, 18, 9, 14, "", 1, 0x1E, bare_top(19)},
    {"blinking foreground", 40, 12, 60, 18, 4, 0x8F, "", 1, 0xCF, bare_top(19)},
    {"widest caption of the screen", 1, 2, 80, 24, 7, 0,
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678", 0, 0x70,
     "<- 01234567890123456789012345678901234567890123456789012345678901234567890123 ->"},
    {"full screen", 1, 1, 80, 25, 1, 15, "VELTRO/KARNEF Demo Disk", 0, 0x1F,
     "<" + line(27) + " VELTRO/KARNEF Demo Disk " + line(26) + ">"},
};

using Panel = MemoryConsoleTest;

TEST_F(Panel, FramesAndCaptions) {
  for (const panel_case& c : panel_cases) {
    SCOPED_TRACE(::testing::Message() << c);
    memory_console_install();
    // With a pattern underneath, a cell written outside the panel differs from the expected screen
    // instead of passing as a blank.
    const screen under = patterned_screen();
    put_screen(under);
    // Window, attribute and _wscroll all start with values other than those expected afterwards,
    // so the checks at the end pass only if draw_panel sets them itself.
    window(5, 5, 20, 12);  // any window before: the panel uses screen coordinates
    textattr(0x5B);
    _wscroll = 0;
    draw_panel(int16_t(c.left), int16_t(c.top), int16_t(c.right), int16_t(c.bottom),
               int16_t(c.background), int16_t(c.foreground), c.caption, c.style);
    const int left = std::min(c.left, c.right), right = std::max(c.left, c.right);
    const int top = std::min(c.top, c.bottom), bottom = std::max(c.top, c.bottom);
    // A row of the wrong length would put cells beside the frame or leave some of it uncovered,
    // and the screen comparison would then blame draw_panel for a mistake in the table.
    ASSERT_EQ(c.top_line.size(), size_t(right - left + 1)) << "case table";
    EXPECT_TRUE(
        same_screen(panel_over(under, left, top, right, bottom, c.attribute, c.style, c.top_line),
                    current_screen()));
    const text_info after = console_state();
    EXPECT_EQ(after.winleft, 1);
    EXPECT_EQ(after.wintop, 1);
    EXPECT_EQ(after.winright, 80);
    EXPECT_EQ(after.winbottom, 25);
    EXPECT_EQ(after.attribute, c.attribute);
    EXPECT_EQ(_wscroll, 1);
  }
}

// A rectangle of one column or one row is refused before anything is touched, in either order of
// the corners: no cell, window, attribute, cursor or _wscroll may change.
TEST_F(Panel, DegeneratePanelChangesNothing) {
  const std::array<int16_t, 4> degenerate[] = {
      {10, 5, 10, 9}, {10, 5, 20, 5}, {7, 7, 7, 7}, {20, 9, 20, 3}, {80, 25, 80, 1}};
  for (const auto& r : degenerate) {
    SCOPED_TRACE(::testing::Message() << "draw_panel(" << r[0] << ", " << r[1] << ", " << r[2]
                                      << ", " << r[3] << ", ...)");
    memory_console_install();
    const screen under = patterned_screen();
    put_screen(under);
    window(5, 5, 20, 12);
    gotoxy(3, 2);
    textattr(0x5B);
    _wscroll = 0;
    // Taken after the setup and just before the call; _wscroll is not part of this comparison and
    // is checked separately below.
    const text_info before = console_state();
    draw_panel(r[0], r[1], r[2], r[3], 7, 0, "Caption", 1);
    EXPECT_TRUE(same_screen(under, current_screen()));
    EXPECT_TRUE(same_state(before, console_state()));
    EXPECT_EQ(_wscroll, 0);
  }
}

TEST_F(Panel, FullScreenPanelDoesNotScroll) {
  const screen under = patterned_screen();
  put_screen(under);
  // The wrap must be on beforehand: this is the setting in which writing the last cell of row 25
  // would move the whole screen up, so the test would prove little without it.
  ASSERT_EQ(_wscroll, 1);
  draw_panel(1, 1, 80, 25, 1, 15, "", 1);
  EXPECT_TRUE(
      same_screen(panel_over(under, 1, 1, 80, 25, 0x1F, 1, bare_top(78)), current_screen()));
  EXPECT_EQ(console_cursor_column(), 1);  // the last corner's wrap stays on row 25
  EXPECT_EQ(console_cursor_row(), 25);
  EXPECT_EQ(_wscroll, 1);
}

TEST_F(Panel, FrameCountsFromTheActiveWindowAndLeavesItsInsideAlone) {
  const screen under = patterned_screen();
  put_screen(under);
  window(10, 10, 30, 20);
  textattr(0x3A);
  _wscroll = 0;
  // The window begins at column 10 and row 10, so window column 2 is screen column 10 + 2 - 1 = 11
  // and column 6 is 15; rows 2 to 5 become 11 to 14. No colour is passed: the frame takes the
  // current attribute, 0x3A.
  draw_frame(6, 5, 2, 2, 0);  // reversed as well: window columns 2 to 6, rows 2 to 5
  EXPECT_TRUE(same_screen(frame_over(under, 11, 11, 15, 14, 0x3A, 0, "<--->"), current_screen()));
  EXPECT_EQ(_wscroll, 1);
}

// Unlike a degenerate draw_panel, which leaves _wscroll at 0, draw_frame sets it to 1 even when it
// draws nothing.
TEST_F(Panel, DegenerateFrameDrawsNothingAndSetsWscroll) {
  const screen under = patterned_screen();
  put_screen(under);
  _wscroll = 0;
  draw_frame(4, 4, 4, 10, 1);
  EXPECT_TRUE(same_screen(under, current_screen()));
  EXPECT_EQ(_wscroll, 1);
}

TEST_F(Panel, PutCenteredCentresOnTheCursorColumn) {
  struct centred_case {
    int window_left;  // of a window from there to column 80, rows 1 to 25
    int x;
    const char* text;
    int start;  // screen column of the first character
    int end_x;  // cursor afterwards, window-relative
  };
  // The text starts at x + 1 - length / 2, with the half rounded down: 26 characters at column 40
  // start at 41 - 13 = 28, and 25 start at 41 - 12 = 29. An empty text still moves the cursor to
  // 41. Twenty characters at column 5 would start at 6 - 10 = -4, so they begin at column 5
  // itself.
  const centred_case cases[] = {
      {1, 40, "Midi Driver Selection Menu", 28, 54},
      {1, 40, "Press ESC to cancel DEMO.", 29, 54},
      {1, 40, "A", 41, 42},
      {1, 40, "", 41, 41},
      {1, 10, "x", 11, 12},
      {11, 30, "ab", 40, 32},                 // window-relative
      {1, 5, "twenty characters!!!", 5, 25},  // the column falls off: written at the cursor
  };
  for (const centred_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "\"" << c.text << "\" at column " << c.x
                                      << " of a window from column " << c.window_left);
    memory_console_install();
    window(c.window_left, 1, 80, 25);
    textattr(0x4E);
    gotoxy(c.x, 7);
    put_centered(c.text);
    // All cells but the text's must still be as the fresh console has them, so padding written
    // around the text would show.
    screen expected(screen_cell_count, {' ', 0x07});
    put_text(expected, c.start, 7, c.text, 0x4E);
    EXPECT_TRUE(same_screen(expected, current_screen()));
    EXPECT_EQ(wherex(), c.end_x);
    EXPECT_EQ(wherey(), 7);
  }
}

TEST_F(Panel, ClearRegionBlanksTheRectangleAndKeepsTheState) {
  struct clear_case {
    const char* name;
    int window_left, window_top, window_right, window_bottom;
  };
  // The region is given in screen coordinates, so the same cells must be cleared whether the
  // active window encloses them or overlaps just a corner of them.
  const clear_case cases[] = {{"whole screen", 1, 1, 80, 25},
                              {"sub-window around it", 10, 3, 70, 22},
                              {"sub-window elsewhere", 60, 20, 75, 24}};
  for (const clear_case& c : cases) {
    SCOPED_TRACE(c.name);
    memory_console_install();
    const screen under = patterned_screen();
    put_screen(under);
    window(c.window_left, c.window_top, c.window_right, c.window_bottom);
    textattr(0x8D);
    gotoxy(3, 2);
    const text_info before = console_state();
    // Columns 16 to 63 are the 48 blanks of each expected row, and background 1 with foreground 15
    // gives 0x1F, whatever textattr set before.
    clear_region(16, 6, 63, 21, 1, 15);
    screen expected = under;
    for (int row = 6; row <= 21; ++row)
      put_text(expected, 16, row, std::string(48, ' '), 0x1F);
    EXPECT_TRUE(same_screen(expected, current_screen()));
    EXPECT_TRUE(same_state(before, console_state()));
  }
}

TEST_F(Panel, RestoreTextInfoPutsBackWindowAttributeAndCursor) {
  window(12, 4, 50, 18);
  textattr(0x2C);
  gotoxy(7, 9);
  const text_info saved = console_state();
  // Window, attribute and cursor are all moved away from the saved values, so each has to be put
  // back by the call.
  window(1, 1, 80, 25);
  textattr(0x07);
  gotoxy(60, 20);
  restore_text_info(&saved);
  EXPECT_TRUE(same_state(saved, console_state()));
  // Window-relative 7, 9 in a window from 12, 4 is 12 + 7 - 1 = 18 and 4 + 9 - 1 = 12 on the
  // screen.
  EXPECT_EQ(console_cursor_column(), 18);
  EXPECT_EQ(console_cursor_row(), 12);
}

TEST_F(Panel, ReadKeyTurnsOneOrTwoStepsIntoOneCode) {
  struct key_case {
    int pressed;  // as the backend delivers it
    uint16_t code;
  };
  // Extended keys are 256 plus the scan code, as 256 + 72 = 328, and characters keep their value
  // up to 255, so the two kinds cannot be confused.
  const key_case cases[] = {
      {256 + 72, 328},
      {'a', 97},
      {13, 13},
      {27, 27},
      {256 + 75, 331},
      {256 + 77, 333},
      {256 + 80, 336},
      {256 + 59, 315},
      {3, 3},
      {255, 255},
      {256 + 71, key_home},
      {256 + 79, key_end},
      {256 + 73, key_page_up},
      {256 + 81, key_page_down},
      {256 + 134, key_f12},
  };
  // All keys are queued before the first read: a read_key that took too little or too much for one
  // key would spoil the answers for those after it.
  for (const key_case& c : cases)
    memory_console_push_key(c.pressed);
  for (const key_case& c : cases)
    EXPECT_EQ(read_key(), c.code) << "pressed " << c.pressed;
  EXPECT_FALSE(memory_console_exhausted());
}

// In the dying child: the screen that fatal_exit presents, reported on stderr as words.
void report_presented(const screen_cell* cells, int column, int row, int type) {
  std::string first_row;
  for (int c = 0; c < screen_columns; ++c)
    first_row += char(cells[c].character);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased and the brackets print empty.
  first_row.erase(first_row.find_last_not_of(' ') + 1);
  bool white_on_black = true, blank_below = true;
  for (int i = 0; i < screen_cell_count; ++i) {
    white_on_black = white_on_black && cells[i].attribute == 0x0F;
    // The first screen_columns cells are row 1, where the message belongs; from there on a single
    // character other than a blank makes this false.
    blank_below = blank_below && (i < screen_columns || cells[i].character == ' ');
  }
  fprintf(stderr, "row 1 [%s] %s %s cursor %d,%d type %d\n", first_row.c_str(),
          white_on_black ? "white on black" : "other colours",
          blank_below ? "blank below" : "text below", column, row, type);
}
// Only the first callback reports anything; the other two neither read input nor write output.
const console_backend reporting_backend = {report_presented, [] { return 27; }, [] {}};

// Leaves a full screen, a small window, blinking colours and a hidden cursor, so a correct report
// means that fatal_exit reset them all. It runs in the child process of EXPECT_EXIT, so the
// backend and the exit handler set here do not reach the other tests.
void die_from_a_busy_screen(const char* message) {
  console_set_backend(&reporting_backend);
  put_screen(patterned_screen());
  window(10, 5, 40, 12);
  textattr(0x9E);  // blinking yellow on blue
  _setcursortype(no_cursor);
  // Handlers registered with atexit run on exit but not on _exit or abort, so this line on stderr
  // shows that the process ended the normal way.
  atexit([] { fprintf(stderr, "exit functions ran\n"); });
  fatal_exit(message);
}

// The message has 32 characters, so the cursor ends in column 33; its '\n' moves down to row 2
// without going back to column 1. Without the newline, "No memory" leaves it at 10,1. The expected
// text also fixes the order: the screen is presented before the exit functions run.
TEST(FatalExitDeathTest, MessageAloneOnWhiteOnBlackThenStatusOne) {
  EXPECT_EXIT(die_from_a_busy_screen("Not Enough Memory for SoundList!\n"),
              ::testing::ExitedWithCode(1),
              "row 1 \\[Not Enough Memory for SoundList!\\] white on black blank below "
              "cursor 33,2 type 2\nexit functions ran");
  EXPECT_EXIT(die_from_a_busy_screen("No memory"), ::testing::ExitedWithCode(1),
              "row 1 \\[No memory\\] white on black blank below cursor 10,1 type 2");
}

}  // namespace
