// The screen shown before work that may block, on a pseudo-terminal read through libvterm: it
// reaches the terminal only once the work outlasts the late update's moment; work that is over
// sooner leaves the terminal as it was, and the next update is painted from what the terminal
// really shows. An update too large to hold back goes out at once.
//
// The backend runs in-process on the terminal's side. Where a case must know that the moment
// never comes, it keeps the timer's SIGALRM blocked and takes the signal left pending before
// the block ends.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <string>
#include <thread>

#include "console.h"
#include "late_update.h"
#include "pty_child.h"
#include "terminal_backend.h"
#include "terminal_hold.h"
#include "vterm_terminal.h"

namespace {

using namespace std::chrono_literals;

constexpr uint8_t white_on_blue = 0x1F, black_on_grey = 0x70;

// The screen as libvterm shows it, one character a cell ('?' above ASCII), row by row.
std::string shown_text(const vterm_test::terminal& terminal) {
  std::string text;
  for (int row = 0; row < terminal.rows(); ++row)
    for (int column = 0; column < terminal.columns(); ++column) {
      const uint32_t glyph = terminal.at(row, column).glyph;
      text += glyph < 0x80 ? static_cast<char>(glyph) : '?';
    }
  return text;
}

// The console's cells as shown_text shows them.
std::string console_text() {
  std::string text;
  const screen_cell* cells = console_cells();
  for (int i = 0; i < screen_cell_count; ++i)
    text += cells[i].character < 0x80 ? static_cast<char>(cells[i].character) : '?';
  return text;
}

// A screen of the given letter in the given colours, a box of another letter in its middle.
void draw(uint8_t attribute, char letter, char box_letter) {
  textattr(attribute);
  for (int row = 1; row <= screen_rows; ++row) {
    gotoxy(1, row);
    for (int column = 1; column <= screen_columns - (row == screen_rows); ++column)
      putch(letter);
  }
  textattr(black_on_grey);
  for (int row = 8; row <= 16; ++row) {
    gotoxy(20, row);
    for (int column = 20; column <= 60; ++column)
      putch(box_letter);
  }
}

// SIGALRM held back for the case's lifetime; one that came meanwhile is taken, not delivered.
class blocked_alarm {
 public:
  blocked_alarm() {
    sigemptyset(&alarm_);
    sigaddset(&alarm_, SIGALRM);
    sigprocmask(SIG_BLOCK, &alarm_, &previous_);
  }
  ~blocked_alarm() {
    const timespec none = {0, 0};
    while (sigtimedwait(&alarm_, nullptr, &none) == SIGALRM) {
    }
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t alarm_, previous_;
};

class LateUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!vterm_test::available()) GTEST_SKIP() << vterm_test::missing_message;
    ASSERT_TRUE(pty.opened());
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    console_reset();
    _setcursortype(0);
    const char* reason = "";
    ASSERT_TRUE(terminal_backend_start(pty.terminal(), pty.terminal(), &reason)) << reason;
    started = true;
  }
  void TearDown() override {
    if (started) terminal_backend_finish();
  }

  // Reads what the program side sent for about wait, into the terminal; what was read.
  std::string read_for(std::chrono::milliseconds wait) {
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline)
      bytes += pty.read_some(10);
    terminal.feed(bytes);
    return bytes;
  }

  // Shows the console's screen through its moment, as work that outlasts it would.
  void show_through_the_moment() {
    console_show_now();
    std::this_thread::sleep_for(std::chrono::milliseconds(late_update_delay_ms * 3));
    read_for(50ms);
  }

  pty_child pty{screen_rows, screen_columns};
  vterm_test::terminal terminal{screen_rows, screen_columns, true};
  bool started = false;
};

TEST_F(LateUpdate, WorkThatOutlastsTheMomentHasTheScreenShownMeanwhile) {
  draw(white_on_blue, 'a', 'b');
  console_show_now();
  EXPECT_TRUE(late_update_waiting());
  std::this_thread::sleep_for(std::chrono::milliseconds(late_update_delay_ms * 3));
  EXPECT_FALSE(late_update_waiting()) << "the moment has come";
  read_for(50ms);
  EXPECT_EQ(shown_text(terminal), console_text()) << "shown while the work still runs";
}

TEST_F(LateUpdate, WorkOverSoonerSendsNothingAndTheNextUpdateStartsFromWhatShows) {
  draw(white_on_blue, 'a', 'b');
  show_through_the_moment();
  ASSERT_EQ(shown_text(terminal), console_text());
  const blocked_alarm never;      // the work is over before the moment
  draw(white_on_blue, 'a', 'c');  // the box changes...
  console_show_now();
  EXPECT_EQ(read_for(100ms), "") << "nothing before the moment";
  // ...and keeps the change but for one letter at the key wait: a painter that took the
  // withheld update as shown would send that letter alone, leaving the first box's letters.
  gotoxy(20, 12);
  putch('d');
  int key = 0;
  std::thread flow([&] { key = getch(); });
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (shown_text(terminal) != console_text() && std::chrono::steady_clock::now() < deadline)
    read_for(20ms);
  EXPECT_EQ(shown_text(terminal), console_text()) << "the key wait's screen";
  ASSERT_TRUE(pty.type("q"));
  flow.join();
  EXPECT_EQ(key, 'q');
}

TEST_F(LateUpdate, AnUpdateTooLargeToHoldBackGoesOutAtOnce) {
  draw(white_on_blue, 'a', 'b');
  show_through_the_moment();
  const blocked_alarm never;
  // Colours and blinking change at every cell, each a glyph of three UTF-8 bytes: more than
  // the update buffer holds.
  for (int row = 1; row <= screen_rows; ++row)
    for (int column = 1; column < screen_columns; ++column) {
      gotoxy(column, row);
      textattr(uint8_t((row * screen_columns + column) * 37 + 11));
      putch(char(0xB0 + (column % 3)));
    }
  // From a thread of its own: the terminal holds less than the update, so it is read meanwhile.
  std::thread work([] { console_show_now(); });
  const std::string sent = read_for(500ms);
  work.join();
  EXPECT_FALSE(late_update_waiting());
  EXPECT_GT(sent.size(), 16384u);
  EXPECT_EQ(shown_text(terminal), console_text());
}

}  // namespace
