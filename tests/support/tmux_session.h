#pragma once
// Drives a program on a real terminal: a detached tmux server of its own (private socket,
// no user configuration, no status line, TERM=tmux-256color, a UTF-8 locale unless the caller
// sets another), keys sent as a user types them, and the pane captured cell by cell with each
// cell's code page 437 character and DOS attribute.
//
//   tmux_test::tmux_session tmux("/path/to/program", fixture_directory);
//   ASSERT_TRUE(tmux.wait_for_text("Press ESC"));
//   tmux.send_keys({"Down", "Enter"});
//   ASSERT_TRUE(tmux.wait_for_exit());
//   EXPECT_EQ(tmux.exit_status(), 0);
//   tmux_test::pane_screen screen = tmux.capture();
//   EXPECT_EQ(screen.at(19, 20).attribute, 0x4F);
//
// Tests skip when tmux is missing:  if (!tmux_test::tmux_available()) GTEST_SKIP() << "...";
//
// Cells drawn in the terminal's line-drawing set (only without a UTF-8 locale) come back as
// the set's glyphs ('l' as a single top-left corner), so double lines come back as single ones;
// tmux marks them in its capture with the shifts SO and SI.

#include <stdint.h>

#include <chrono>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tmux_test {

using namespace std::chrono_literals;

bool tmux_available();

// text as one single-quoted word for /bin/sh, whatever it holds.
std::string quoted(const std::string& text);

struct pane_cell {
  std::string glyph;        // the cell's text as UTF-8 (" " for an empty cell)
  int character;            // its code page 437 code, -1 when the glyph is not in the code page
  uint8_t attribute;        // DOS attribute: background * 16 + foreground, + 128 for blink
  bool default_foreground;  // no colour was set: the foreground counts as 7 in attribute
  bool default_background;  // no colour was set: the background counts as 0 in attribute
  bool bold, reverse;
};

struct pane_screen {
  int columns = 0, rows = 0;
  std::vector<pane_cell> cells;  // rows * columns, row by row

  const pane_cell& at(int column, int row) const;  // 1-based, as the console counts
  std::string row_text(int row) const;             // UTF-8, trailing blanks kept
  std::string text() const;                        // all rows, each ending in '\n'
  bool contains(const std::string& utf8) const;
  // Every row with its attributes, for failure messages.
  std::string dump() const;
};

class tmux_session {
 public:
  // Starts command (a shell command line, run by /bin/sh) in working_directory, in a terminal
  // of columns x rows. environment adds NAME=VALUE settings (LC_ALL=C.UTF-8 unless a locale is
  // given; TERM is tmux-256color unless given).
  tmux_session(const std::string& command, const std::string& working_directory, int columns = 80,
               int rows = 25, const std::vector<std::string>& environment = {});
  ~tmux_session();  // kills its tmux server and removes its files
  tmux_session(const tmux_session&) = delete;
  tmux_session& operator=(const tmux_session&) = delete;

  // tmux key names, one key each: "Down", "Up", "Home", "End", "PPage", "NPage", "IC", "DC",
  // "F1".."F12", "Enter", "Escape", "C-c", "a", ...
  void send_keys(const std::vector<std::string>& keys);
  void send_text(const std::string& text);    // literal text
  void send_bytes(const std::string& bytes);  // raw bytes (escape sequences, a lone ESC)
  void resize(int columns, int rows);

  pane_screen capture();
  // Polls the pane until the condition holds (true) or the timeout passes (false).
  bool wait_for(const std::function<bool(const pane_screen&)>& condition,
                std::chrono::milliseconds timeout = 5s);
  bool wait_for_text(const std::string& utf8, std::chrono::milliseconds timeout = 5s);

  bool exited();  // the command has ended
  bool wait_for_exit(std::chrono::milliseconds timeout = 5s);
  int exit_status();  // the command's status (128 + n after signal n), -1 if running
  std::string terminal_modes_after();  // `stty -a` on the pane's terminal once the command ended
  std::string terminal_modes_now();    // `stty -a` on the pane's terminal while it runs
  int program_pid();                   // the command's process, -1 when it is not running
  void signal_program(int signal_number);

  // A tmux format for the pane, e.g. "#{cursor_flag}" (1 when the cursor is shown),
  // "#{alternate_on}", "#{cursor_x}", "#{cursor_y}" (from 0).
  std::string pane_format(const std::string& format);

 private:
  std::string tmux(const std::vector<std::string>& arguments, int* status = nullptr);
  std::string directory_;  // its own files: socket, configuration, status
  std::string socket_;
  int pane_pid_ = -1;
};

// The modes that a listing of `stty -a` shows as set: its words without a leading '-'.
inline std::set<std::string> set_modes(const std::string& stty_listing) {
  std::set<std::string> set;
  std::istringstream words(stty_listing);
  for (std::string word; words >> word;)
    set.insert(word);
  return set;
}

}  // namespace tmux_test
