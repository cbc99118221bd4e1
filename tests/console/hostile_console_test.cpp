// The console with arguments that the programs never pass: out-of-range colours and _wscroll
// values keep every write on the cell array and the cursor inside the window.

#include <gtest/gtest.h>
#include <limits.h>

#include "console.h"
#include "memory_console.h"
#include "memory_console_fixture.h"
#include "screen_check.h"

using namespace screen_test;

namespace {

using HostileConsole = MemoryConsoleTest;

TEST_F(HostileConsole, BackgroundTakesOnlyItsThreeBitsWhateverTheValue) {
  struct case_ {
    int background;
    uint8_t attribute;  // from a start of 0x8F: blink and white foreground kept
  };
  const case_ cases[] = {{1, 0x9F},       {9, 0x9F},       {-1, 0xFF},
                         {INT_MAX, 0xFF}, {INT_MIN, 0x8F}, {0x10000005, 0xDF}};
  for (const case_& c : cases) {
    textattr(0x8F);
    textbackground(c.background);
    EXPECT_EQ(console_state().attribute, c.attribute) << "background " << c.background;
  }
}

TEST_F(HostileConsole, WrapMovesAtMostTheWindowHeightAndNeverUp) {
  struct case_ {
    int wscroll;
    int row_after;  // window-relative row after writing the last cell of row 2
    bool scrolled;
  };
  const case_ cases[] = {{-1, 2, false}, {INT_MIN, 2, false}, {0, 2, false},
                         {2, 4, false},  {3, 4, true},        {INT_MAX, 4, true}};
  for (const case_& c : cases) {
    memory_console_install();
    window(11, 11, 20, 14);  // 10 columns, 4 rows
    gotoxy(10, 1);
    putch('A');  // marks the window's first row, to tell a scroll
    _wscroll = c.wscroll;
    gotoxy(10, 2);
    putch('X');
    EXPECT_EQ(wherex(), 1) << "_wscroll " << c.wscroll;
    EXPECT_EQ(wherey(), c.row_after) << "_wscroll " << c.wscroll;
    // A scroll of the window moves the row with 'X' up over the one with 'A'.
    EXPECT_EQ(screen_cell_at(20, 11).character, c.scrolled ? 'X' : 'A') << "_wscroll " << c.wscroll;
    putch('Y');  // lands inside the window
    EXPECT_EQ(screen_cell_at(11, 10 + c.row_after).character, 'Y') << "_wscroll " << c.wscroll;
    _wscroll = 1;
  }
}

}  // namespace
