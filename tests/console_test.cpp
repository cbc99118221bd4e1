// The text console, cell by cell, through the in-memory backend.

#include <gtest/gtest.h>

#include "console.h"
#include "memory_console.h"

TEST(Console, WritingTheLastCellWithoutWscrollDoesNotScroll) {
  memory_console_install();
  _wscroll = 0;
  gotoxy(80, 25);
  putch('X');
  EXPECT_EQ(console_cells()[24 * 80 + 79].character, 'X');
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 25);
  _wscroll = 1;
}
