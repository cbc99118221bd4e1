#pragma once
// Checks of what a program shows on the real terminal, and of what it leaves behind there when
// it has ended.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "screen_check.h"
#include "tmux_session.h"

namespace pane_check {

// The rectangle from left, top to right, bottom of expected on the pane, cell by cell: character
// (code page 437) and attribute. Lists the first cells that differ and the whole pane.
inline ::testing::AssertionResult shows_cells(const tmux_test::pane_screen& pane,
                                              const screen_test::screen& expected, int left,
                                              int top, int right, int bottom) {
  std::ostringstream out;
  int differences = 0;
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) {
      const screen_cell want = screen_test::cell_at(expected, column, row);
      const tmux_test::pane_cell& got = pane.at(column, row);
      if (got.character == want.character && got.attribute == want.attribute) continue;
      if (++differences <= 8)
        out << "\n  column " << column << " row " << row << ": expected "
            << screen_test::describe(want) << ", got '" << got.glyph << "' attr "
            << int(got.attribute);
    }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " cells differ:" << out.str() << "\n"
                                       << pane.dump();
}

// The plain last screen: 80x25 blanks on black, the cursor shown at the top-left corner.
inline void expect_plain_last_screen(tmux_test::tmux_session& session) {
  const tmux_test::pane_screen screen = session.capture();
  std::string blank_rows;
  for (int row = 0; row < 25; ++row)
    blank_rows += std::string(80, ' ') + "\n";
  EXPECT_EQ(screen.text(), blank_rows) << screen.dump();
  for (const tmux_test::pane_cell& cell : screen.cells)
    ASSERT_EQ(cell.attribute >> 4, 0) << screen.dump();
  EXPECT_EQ(session.pane_format("#{cursor_flag}"), "1");
  EXPECT_EQ(session.pane_format("#{cursor_x},#{cursor_y}"), "0,0");
}

// The pane's cursor comes to column, row (from 0), where a screen reader reads from.
inline ::testing::AssertionResult cursor_comes_to(tmux_test::tmux_session& session, int column,
                                                  int row) {
  const std::string wanted = std::to_string(column) + "," + std::to_string(row);
  if (session.wait_for([&](const tmux_test::pane_screen&) {
        return session.pane_format("#{cursor_x},#{cursor_y}") == wanted;
      }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << session.pane_format("the cursor at #{cursor_x},#{cursor_y} (from 0)");
}

// The terminal is back in the modes a shell expects: lines edited, keys echoed, signals on.
inline void expect_shell_modes(tmux_test::tmux_session& session) {
  const std::string modes = session.terminal_modes_after();
  const std::set<std::string> set_modes = tmux_test::set_modes(modes);
  for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost"})
    EXPECT_EQ(set_modes.count(mode), 1u) << mode << " not set in:\n" << modes;
}

}  // namespace pane_check
