// The text console, cell by cell, through the in-memory backend.

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "console.h"
#include "console_backend.h"
#include "memory_console.h"
#include "memory_console_fixture.h"
#include "read_key.h"
#include "screen_check.h"
#include "text_colour.h"

using namespace screen_test;

namespace {

using Console = MemoryConsoleTest;

// Drives the console calls against a console held in memory, then compares cells, cursor and state
// with expectations built by hand. Coordinates start at 1; gotoxy, wherex and wherey count from
// the window's corner, while window, gettext, puttext and the cell helpers count from the
// screen's. Tables of cases run under SCOPED_TRACE so that a failure names its case, and where one
// case would disturb the next the loop installs a new memory console. The tests that script their
// keys end by setting a null backend.
TEST_F(Console, WritingTheLastCellWithoutWscrollDoesNotScroll) {
  _wscroll = 0;
  gotoxy(80, 25);
  putch('X');
  EXPECT_TRUE(shows(80, 25, "X", 0x07));
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 25);
}

// The row that scrolls in is blank in the current attribute, 0x1E, not in the colours of the row
// it replaces.
TEST_F(Console, WritingTheLastCellWithWscrollScrollsTheScreen) {
  const screen before = patterned_screen();
  put_screen(before);
  textattr(0x1E);
  gotoxy(80, 25);
  putch('X');
  // Starting one row down drops row 1, so the old row 25 is now row 24. The 'X' is expected there
  // because it is written first and scrolled up afterwards.
  screen expected(before.begin() + screen_columns, before.end());
  cell_at(expected, 80, 24) = {'X', 0x1E};
  expected.insert(expected.end(), screen_columns, {' ', 0x1E});
  EXPECT_TRUE(same_screen(expected, current_screen()));
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 25);
}

TEST_F(Console, WindowMovesTheCursorToItsTopLeft) {
  gotoxy(30, 20);
  window(10, 5, 30, 12);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
  // The same cell seen from the screen: (1, 1) in the window is column 10, row 5.
  EXPECT_EQ(console_cursor_column(), 10);
  EXPECT_EQ(console_cursor_row(), 5);
  const text_info info = console_state();
  EXPECT_EQ(info.winleft, 10);
  EXPECT_EQ(info.wintop, 5);
  EXPECT_EQ(info.winright, 30);
  EXPECT_EQ(info.winbottom, 12);
}

// In a window of one cell each character runs past the right column and the bottom row at once.
TEST_F(Console, SingleCellWindowIsAccepted) {
  const screen before = patterned_screen();
  put_screen(before);
  window(80, 25, 80, 25);
  textattr(0x2A);
  _wscroll = 0;
  putch('Z');
  screen expected = before;
  cell_at(expected, 80, 25) = {'Z', 0x2A};
  EXPECT_TRUE(same_screen(expected, current_screen()));
  // The cursor is still on the only cell, so 'Y' replaces 'Z' there before the scroll blanks it.
  _wscroll = 1;
  putch('Y');  // the one-cell window scrolls: its cell becomes blank
  cell_at(expected, 80, 25) = {' ', 0x2A};
  EXPECT_TRUE(same_screen(expected, current_screen()));
}

// Screen coordinates counted from 1, with right and bottom inside the rectangle.
struct rectangle {
  int left, top, right, bottom;
};

// Lets the trace messages print a rectangle. It stands in the same namespace as the type so that
// argument-dependent lookup finds it from inside gtest.
std::ostream& operator<<(std::ostream& out, const rectangle& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// Off the screen or reversed: ignored by window, refused by gettext and puttext.
const rectangle bad_rectangles[] = {
    {0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26}, {-3, 4, 10, 8},
    {10, 5, 9, 8},  {10, 5, 20, 4}, {81, 1, 81, 1}, {1, 26, 1, 26}, {40, 30, 20, 2},
};

TEST_F(Console, WindowOffTheScreenOrReversedIsIgnored) {
  for (const rectangle& r : bad_rectangles) {
    SCOPED_TRACE(::testing::Message() << "window" << r);
    // A valid window and a cursor away from its corner are set before each bad call, so that a
    // changed window or a cursor sent home would both show.
    window(5, 6, 40, 20);
    gotoxy(3, 4);
    const text_info before = console_state();
    window(r.left, r.top, r.right, r.bottom);
    EXPECT_TRUE(same_state(before, console_state()));
  }
}

TEST_F(Console, ClrscrBlanksOnlyTheWindowInTheCurrentAttribute) {
  const screen before = patterned_screen();
  put_screen(before);
  window(10, 5, 14, 7);
  textattr(0x5A);
  // Away from the corner, so that the return to (1, 1) after clrscr can be seen.
  gotoxy(3, 2);
  clrscr();
  screen expected = before;
  for (int row = 5; row <= 7; ++row)
    put_text(expected, 10, row, "     ", 0x5A);
  EXPECT_TRUE(same_screen(expected, current_screen()));
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
}

TEST_F(Console, GotoxyOutsideTheWindowIsIgnored) {
  window(10, 5, 19, 9);  // 10 columns, 5 rows
  struct move {
    int x, y;
    bool taken;
  };
  // In 10 columns and 5 rows, (10, 5) is the last cell inside; column 11 and row 6 are the first
  // outside.
  const move moves[] = {{0, 1, false},   {1, 0, false}, {11, 1, false}, {1, 6, false},
                        {-1, -1, false}, {10, 5, true}, {1, 1, true},   {4, 3, true}};
  for (const move& m : moves) {
    SCOPED_TRACE(::testing::Message() << "gotoxy(" << m.x << ", " << m.y << ")");
    // The position a refused move must leave alone. No case moves to (2, 2), so a taken move is
    // always visible.
    gotoxy(2, 2);
    gotoxy(m.x, m.y);
    EXPECT_EQ(wherex(), m.taken ? m.x : 2);
    EXPECT_EQ(wherey(), m.taken ? m.y : 2);
  }
  // The far corner on the screen: 10 + 10 - 1 = 19 and 5 + 5 - 1 = 9.
  gotoxy(10, 5);
  EXPECT_EQ(console_cursor_column(), 19);
  EXPECT_EQ(console_cursor_row(), 9);
}

TEST_F(Console, WritingPastTheRightColumnFollowsWscroll) {
  struct wrap_case {
    int wscroll;
    const char* row5;
    const char* row6;
    int x, y;
  };
  // Seven characters go into five columns. With 1, "FG" continues on the next row and the cursor
  // ends at (3, 2). With 0, the cursor returns to column 1 of the same row, so "FG" overwrites
  // "AB" and the cursor ends at (3, 1).
  const wrap_case cases[] = {{1, "ABCDE", "FG   ", 3, 2}, {0, "FGCDE", "     ", 3, 1}};
  for (const wrap_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "_wscroll " << c.wscroll);
    // A new console for each case; otherwise the first case's "FG" would still stand on row 6 in
    // the second.
    memory_console_install();
    window(10, 5, 14, 7);
    _wscroll = c.wscroll;
    cputs("ABCDEFG");
    EXPECT_TRUE(shows(10, 5, c.row5, 0x07));
    EXPECT_TRUE(shows(10, 6, c.row6, 0x07));
    // The cells just left and right of the window must stay blank.
    EXPECT_TRUE(shows(9, 5, " ", 0x07));
    EXPECT_TRUE(shows(15, 5, " ", 0x07));
    EXPECT_EQ(wherex(), c.x);
    EXPECT_EQ(wherey(), c.y);
  }
}

// A window of 5 x 3 cells in the middle of a patterned screen, its rows filled with text.
class WindowScroll : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    before = patterned_screen();
    put_screen(before);
    window(10, 5, 14, 7);
    textattr(0x07);
    // Fourteen characters for fifteen cells: one more would already scroll the window during
    // set-up.
    cputs("AAAAABBBBBCCCC");  // the cursor stays on the window's last cell
    // Taken again now that the text is in place; the tests compare with this screen.
    before = current_screen();
    // Differs from the text's 0x07, so the blank row can be seen to take the attribute current at
    // the scroll.
    textattr(0x3C);
  }
  // What the window looks like after one scroll: rows up, a blank row in 0x3C at the bottom.
  screen scrolled_once() const {
    screen expected = before;
    put_text(expected, 10, 5, "BBBBB", 0x07);
    // Copied cell by cell because the row's fifth cell was never written and still holds the
    // background pattern.
    for (int column = 10; column <= 14; ++column)
      cell_at(expected, column, 6) = cell_at(before, column, 7);
    put_text(expected, 10, 7, "     ", 0x3C);
    return expected;
  }
  screen before;
};

TEST_F(WindowScroll, WrappingPastTheBottomRowScrollsOnlyTheWindow) {
  putch('X');  // the window's last cell, then past the bottom row
  screen expected = scrolled_once();
  // Written at column 14 of row 7, then carried up to row 6 by the scroll.
  cell_at(expected, 14, 6) = {'X', 0x3C};
  EXPECT_TRUE(same_screen(expected, current_screen()));
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 3);
}

// A line feed keeps its column, so the cursor stays in column 5, where a wrap would send it to
// column 1.
TEST_F(WindowScroll, LineFeedOnTheBottomRowScrollsOnlyTheWindow) {
  putch('\n');
  EXPECT_TRUE(same_screen(scrolled_once(), current_screen()));
  EXPECT_EQ(wherex(), 5);
  EXPECT_EQ(wherey(), 3);
}

TEST_F(Console, ControlCodesMoveTheCursorWithoutWriting) {
  struct control_case {
    const char* text;
    int x, y;
    int bells;
  };
  // Each case starts at (4, 3). Backspace stops at column 1: of four, the first three move and the
  // last does nothing. A line feed changes only the row, so "\n\n" ends at (4, 5).
  const control_case cases[] = {
      {"\r", 1, 3, 0},       {"\n", 4, 4, 0},   {"\b", 3, 3, 0},   {"\a", 4, 3, 1},
      {"\b\b\b\b", 1, 3, 0}, {"\r\b", 1, 3, 0}, {"\r\n", 1, 4, 0}, {"\n\n", 4, 5, 0},
  };
  for (const control_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "codes " << ::testing::PrintToString(c.text));
    // Starts each case afresh, so that the bell rung by "\a" is not counted again in later cases.
    memory_console_install();
    const screen before = patterned_screen();
    put_screen(before);
    window(21, 11, 30, 15);
    gotoxy(4, 3);
    cputs(c.text);
    EXPECT_TRUE(same_screen(before, current_screen()));
    EXPECT_EQ(wherex(), c.x);
    EXPECT_EQ(wherey(), c.y);
    EXPECT_EQ(memory_console_bell_count(), c.bells);
  }
}

TEST_F(Console, PutchCputsAndCprintfWriteInTheCurrentAttribute) {
  textattr(0x4E);
  gotoxy(5, 2);
  putch(0xDB);
  cputs("ab");
  textattr(0x1F);
  EXPECT_EQ(cprintf("%d-%s", 42, "xy"), 5);
  // The literal is split because a hex escape takes every hex digit that follows: "\xDBab" would
  // be read as one character.
  EXPECT_TRUE(shows(5, 2,
                    "\xDB"
                    "ab",
                    0x4E));
  // Three characters from column 5 put the next text at column 8; its five characters then leave
  // the cursor at column 13.
  EXPECT_TRUE(shows(8, 2, "42-xy", 0x1F));
  EXPECT_EQ(wherex(), 13);
}

TEST_F(Console, CprintfCutsAnOverlongTextAndCountsWhatItWrote) {
  const std::string long_text(300, 'x');
  EXPECT_EQ(cprintf("%s", long_text.c_str()), 255);
  // 255 characters from column 1 of row 1 fill three rows and 15 columns of the fourth.
  EXPECT_EQ(wherex(), 16);
  EXPECT_EQ(wherey(), 4);
}

// The programs' colours by name make the attribute bytes their screens are known by, and any
// pair makes the byte that textcolor and textbackground would leave.
TEST_F(Console, ColourNamesMakeTheAttributeThatTextcolorAndTextbackgroundSet) {
  // The background goes in bits 4 to 6 and the foreground in bits 0 to 3: white on blue is 1 * 16
  // + 15 = 0x1F. White as a background is cut from 15 to 7, giving 0x7F.
  const struct {
    text_colour foreground, background;
    uint8_t expected;
  } named[] = {
      {white, blue, 0x1F},       {black, light_grey, 0x70}, {white, black, 0x0F},
      {white, red, 0x4F},        {white, magenta, 0x5F},    {yellow, blue, 0x1E},
      {light_grey, black, 0x07}, {white, white, 0x7F},  // a bright background keeps three bits
  };
  for (const auto& c : named)
    EXPECT_EQ(text_attribute(c.foreground, c.background), c.expected) << int(c.expected);
  for (int foreground = black; foreground <= white; ++foreground) {
    for (int background = black; background <= white; ++background) {
      // Each colour call keeps the bits it does not set, so the previous pair is cleared first.
      textattr(0);
      textcolor(foreground);
      textbackground(background);
      EXPECT_EQ(text_attribute(text_colour(foreground), text_colour(background)),
                console_state().attribute)
          << foreground << " on " << background;
    }
  }
}

TEST_F(Console, AttributeOperationsKeepTheirBits) {
  // The values index names below, so both must keep the same order.
  enum operation { color, background, attr };
  struct attribute_case {
    uint8_t start;
    operation op;
    int value;
    uint8_t expected;
  };
  const char* names[] = {"textcolor", "textbackground", "textattr"};
  // textcolor replaces bits 0 to 3 and the blink bit and keeps the background: 0x4F with 0x81
  // gives 0xC1, and 0x12 with 0x7E gives 0x1E, its bits 4 to 6 ignored. textbackground replaces
  // bits 4 to 6 and keeps blink: 0x8F with 1 gives 0x9F. textattr keeps the low eight bits, so
  // 0x14F becomes 0x4F.
  const attribute_case cases[] = {
      {0x00, color, 15, 0x0F},        {0x7F, color, 0, 0x70},         {0x4F, color, 0x81, 0xC1},
      {0xF3, color, 1, 0x71},  // blink comes from textcolor
      {0x12, color, 0x7E, 0x1E},      {0x12, color, 0x100 + 5, 0x15}, {0x0F, background, 4, 0x4F},
      {0x0F, background, 12, 0x4F},   {0x8F, background, 1, 0x9F},    {0x71, background, 0, 0x01},
      {0x00, background, 0x1F, 0x70}, {0x00, attr, 0xFF, 0xFF},       {0xFF, attr, 0x00, 0x00},
      {0x00, attr, 0x14F, 0x4F},
  };
  for (const attribute_case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "start " << int(c.start) << ", " << names[c.op] << "(" << c.value << ")");
    textattr(c.start);
    if (c.op == color) textcolor(c.value);
    if (c.op == background) textbackground(c.value);
    if (c.op == attr) textattr(c.value);
    EXPECT_EQ(console_state().attribute, c.expected);
    // Checks that writing uses the attribute too, not just that the state reports it.
    gotoxy(1, 1);
    putch('q');
    EXPECT_TRUE(shows(1, 1, "q", c.expected));
  }
}

TEST_F(Console, GettextReadsScreenCoordinatesWhateverTheWindow) {
  const screen s = patterned_screen();
  put_screen(s);
  window(30, 10, 50, 20);
  // Three columns by two rows at two bytes a cell make 12 bytes; the two extra ones catch a copy
  // that runs too far.
  uint8_t bytes[2 * 3 * 2 + 2];
  memset(bytes, 0xEE, sizeof bytes);
  EXPECT_EQ(gettext(2, 1, 4, 2, bytes), 1);
  int i = 0;
  // The expected layout is row by row, each cell's character before its attribute.
  for (int row = 1; row <= 2; ++row)
    for (int column = 2; column <= 4; ++column, i += 2) {
      SCOPED_TRACE(::testing::Message() << "column " << column << " row " << row);
      EXPECT_EQ(bytes[i], cell_at(s, column, row).character);
      EXPECT_EQ(bytes[i + 1], cell_at(s, column, row).attribute);
    }
  EXPECT_EQ(bytes[12], 0xEE);  // nothing past the rectangle
  EXPECT_EQ(bytes[13], 0xEE);
}

TEST_F(Console, PuttextWritesScreenCoordinatesWhateverTheWindow) {
  const screen before = patterned_screen();
  put_screen(before);
  window(30, 10, 50, 20);
  // Character and attribute pairs, row 24 first. The block ends on the screen's last cell, and
  // filling that must not scroll.
  const uint8_t bytes[] = {'a', 1, 'b', 2, 'c', 3, 'd', 4};
  EXPECT_EQ(puttext(79, 24, 80, 25, bytes), 1);
  screen expected = before;
  cell_at(expected, 79, 24) = {'a', 1};
  cell_at(expected, 80, 24) = {'b', 2};
  cell_at(expected, 79, 25) = {'c', 3};
  cell_at(expected, 80, 25) = {'d', 4};
  EXPECT_TRUE(same_screen(expected, current_screen()));
}

TEST_F(Console, GettextAndPuttextRefuseRectanglesOffTheScreenOrReversed) {
  const screen before = patterned_screen();
  put_screen(before);
  // Larger than any rectangle in the table, the biggest being 80 by 26, so a wrong copy would show
  // as changed filler and not run off the buffer.
  std::vector<screen_cell> buffer(4 * screen_cell_count, {0xEE, 0xEE});
  for (const rectangle& r : bad_rectangles) {
    SCOPED_TRACE(::testing::Message() << "rectangle " << r);
    EXPECT_EQ(gettext(r.left, r.top, r.right, r.bottom, buffer.data()), 0);
    for (const screen_cell& cell : buffer)
      ASSERT_TRUE(cell.character == 0xEE && cell.attribute == 0xEE) << "gettext copied";
    EXPECT_EQ(puttext(r.left, r.top, r.right, r.bottom, buffer.data()), 0);
    EXPECT_TRUE(same_screen(before, current_screen()));
  }
}

TEST_F(Console, GettextinfoReportsTheState) {
  window(5, 6, 40, 20);
  textattr(0x1E);
  gotoxy(3, 4);
  const text_info info = console_state();
  EXPECT_EQ(info.winleft, 5);
  EXPECT_EQ(info.wintop, 6);
  EXPECT_EQ(info.winright, 40);
  EXPECT_EQ(info.winbottom, 20);
  EXPECT_EQ(info.attribute, 0x1E);
  EXPECT_EQ(info.currmode, 3);  // 80-column colour text
  EXPECT_EQ(info.screenheight, 25);
  EXPECT_EQ(info.screenwidth, 80);
  // The cursor is reported relative to the window: (3, 4), not the screen position (7, 9).
  EXPECT_EQ(info.curx, 3);
  EXPECT_EQ(info.cury, 4);
}

TEST_F(Console, StartStateIsTheWholeScreenInLightGreyOnBlack) {
  const text_info info = console_state();
  EXPECT_TRUE(same_state({1, 1, 80, 25, 0x07, 0, 0, 0, 0, 1, 1}, info));
  EXPECT_EQ(_wscroll, 1);
  EXPECT_EQ(console_cursor_type(), normal_cursor);
  EXPECT_TRUE(same_screen(screen(screen_cell_count, {' ', 0x07}), current_screen()));
}

// What the screen showed at start is the console's: gettext saves it and puttext puts it back
// (the disk error prompt's save block), and nothing else of the console's state changes.
TEST_F(Console, TakingTheScreenMakesItsCellsTheConsolesAndKeepsTheState) {
  // Settings unlike the start state, so that a reset during the take would be noticed.
  window(5, 6, 40, 20);
  textattr(0x1E);
  gotoxy(3, 4);
  const text_info before = console_state();
  const screen shown = patterned_screen();
  console_take_screen(shown.data());
  EXPECT_TRUE(same_screen(shown, current_screen()));
  EXPECT_TRUE(same_state(before, console_state()));

  // Columns 15 to 66 and rows 10 to 16 make 52 by 7 cells.
  std::vector<screen_cell> saved(52 * 7);
  ASSERT_EQ(gettext(15, 10, 66, 16, saved.data()), 1);
  // The earlier window ends at column 40, so clrscr would leave part of the saved area standing
  // and the restore would prove less.
  window(1, 1, 80, 25);
  clrscr();
  ASSERT_EQ(puttext(15, 10, 66, 16, saved.data()), 1);
  for (int row = 10; row <= 16; ++row)
    for (int column = 15; column <= 66; ++column) {
      const screen_cell have = cell_at(current_screen(), column, row);
      const screen_cell want = cell_at(shown, column, row);
      ASSERT_TRUE(have.character == want.character && have.attribute == want.attribute)
          << "column " << column << " row " << row;
    }
}

TEST_F(Console, SetcursortypeHidesAndShowsTheCursor) {
  _setcursortype(no_cursor);
  EXPECT_EQ(console_cursor_type(), no_cursor);
  _setcursortype(normal_cursor);
  EXPECT_EQ(console_cursor_type(), normal_cursor);
}

TEST_F(Console, GetchGivesZeroThenTheScanCodeForAnExtendedKey) {
  memory_console_push_key(256 + 72);
  memory_console_push_key('a');
  memory_console_push_key(3);  // Ctrl-C is an ordinary key
  memory_console_push_key(256 + 134);
  // Four keys give six results: a code from 256 up comes out as 0 and then the code less 256.
  const int expected[] = {0, 72, 'a', 3, 0, 134};
  for (int key : expected)
    EXPECT_EQ(getch(), key);
  EXPECT_FALSE(memory_console_exhausted());
  EXPECT_TRUE(same_screen(screen(screen_cell_count, {' ', 0x07}), current_screen()))
      << "getch echoed";
  EXPECT_EQ(wherex(), 1);
}

TEST_F(Console, GetchPresentsTheScreenBeforeEachWait) {
  install_script({'x', 256 + 80});
  gotoxy(7, 3);
  putch('W');
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 80);
  // Three getch calls but two waits: the scan code 80 belongs to a key already taken.
  ASSERT_EQ(script().seen.size(), 2u) << "one presentation per key, none for the scan code";
  EXPECT_EQ(cell_at(script().seen[0], 7, 3).character, 'W');
  console_set_backend(nullptr);
}

// read_key and getch take their keys from one call, which hands on the backend's code whole and
// presents the screen once per key; a getch in between gets its halves.
TEST_F(Console, ReadKeyAndGetchShareOneWaitPerKey) {
  install_script({256 + 72, 'a', 256 + 134, 256 + 3});
  putch('W');
  // read_key returns an extended key whole, in one call, so no scan code is left over for the
  // getch that follows.
  EXPECT_EQ(read_key(), key_up);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(read_key(), key_f12);
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 3);  // Ctrl-@, as the backends report it
  // Five calls for four keys; the second half of the last key needs no new wait.
  EXPECT_EQ(script().seen.size(), 4u);
  EXPECT_FALSE(script_ran_out());
  console_set_backend(nullptr);
}

}  // namespace
