#pragma once
// Checks of what a program leaves behind on the real terminal when it has ended.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tmux_session.h"

namespace pane_check {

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

// The terminal is back in the modes a shell expects: lines edited, keys echoed, signals on.
inline void expect_shell_modes(tmux_test::tmux_session& session) {
  const std::string modes = session.terminal_modes_after();
  const std::set<std::string> set_modes = tmux_test::set_modes(modes);
  for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost"})
    EXPECT_EQ(set_modes.count(mode), 1u) << mode << " not set in:\n" << modes;
}

}  // namespace pane_check
