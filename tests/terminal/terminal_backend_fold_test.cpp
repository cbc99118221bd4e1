// The terminal backend on a pseudo-terminal shorter than the screen, read through libvterm: the
// rows that repeat the row above them are left out, and the cursor shows on the terminal row
// that shows the console's cursor row, not on the console's row number.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "console.h"
#include "pty_child.h"
#include "terminal_backend.h"
#include "vterm_terminal.h"

namespace {

using namespace std::chrono_literals;

// The text of a terminal row, its trailing blanks dropped.
std::string row_text(const vterm_test::terminal& terminal, int row) {
  std::string text;
  for (int column = 0; column < terminal.columns(); ++column) {
    const uint32_t glyph = terminal.at(row, column).glyph;
    text += glyph < 0x80 ? static_cast<char>(glyph) : '?';
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(TerminalBackendFold, TheCursorShowsOnTheRowThatShowsItsRow) {
  if (!vterm_test::available()) GTEST_SKIP() << vterm_test::missing_message;
  constexpr int terminal_rows = 22;  // three short: rows 4 to 6 repeat row 3, and are left out
  pty_child pty(terminal_rows, screen_columns);  // the backend in-process on its terminal side
  ASSERT_TRUE(pty.opened());
  const int terminal_fd = pty.terminal();
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  console_reset();
  const char* reason = "";
  ASSERT_TRUE(terminal_backend_start(terminal_fd, terminal_fd, &reason)) << reason;

  textattr(0x17);
  clrscr();
  for (int row = 1; row <= screen_rows; ++row)
    if (row < 3 || row > 6) {
      gotoxy(1, row);
      cprintf("row %d", row);
    }
  gotoxy(12, 10);  // on screen row 10, which terminal row 7 shows
  _setcursortype(2);
  int key = 0;
  std::thread flow([&] { key = getch(); });

  vterm_test::terminal terminal(terminal_rows, screen_columns, true);
  const auto placed = [&] {
    return row_text(terminal, 6) == "row 10" && terminal.cursor_row() == 6 &&
           terminal.cursor_column() == 11;
  };
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!placed() && std::chrono::steady_clock::now() < deadline)
    terminal.feed(pty.read_some(20));
  EXPECT_EQ(row_text(terminal, 2), "") << "row 3, kept: the first of the blank rows";
  EXPECT_EQ(row_text(terminal, 3), "row 7") << "rows 4 to 6 left out";
  EXPECT_EQ(row_text(terminal, 6), "row 10");
  EXPECT_EQ(terminal.cursor_row(), 6) << "the cursor's terminal row, from 0";
  EXPECT_EQ(terminal.cursor_column(), 11);
  ASSERT_TRUE(pty.type("q"));
  flow.join();
  EXPECT_EQ(key, 'q');
  terminal_backend_finish();
}

}  // namespace
