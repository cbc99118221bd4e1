// midi_select on an 80x24 terminal, run side by side with the same run on 80x25: after every key
// the short terminal shows the full screen with its lowest row that repeats the row above left
// out (row 23 of the title screen), the cursor where that row mapping puts it, and the same
// files are written. Too few rows even for that: the size message, and keys still act.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pane_check.h"
#include "scratch_directory.h"
#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using tmux_test::pane_cell;
using tmux_test::pane_screen;
using tmux_test::quoted;
using tmux_test::tmux_session;

bool same_cell(const pane_cell& a, const pane_cell& b) {
  return a.glyph == b.glyph && a.attribute == b.attribute && a.reverse == b.reverse;
}

bool same_row(const pane_screen& s, int row, const pane_screen& t, int other_row) {
  for (int column = 1; column <= s.columns; ++column)
    if (!same_cell(s.at(column, row), t.at(column, other_row))) return false;
  return true;
}

// The lowest row (1-based) identical to the row above it, 0 when there is none.
int lowest_repeated_row(const pane_screen& screen) {
  for (int row = screen.rows; row > 1; --row)
    if (same_row(screen, row, screen, row - 1)) return row;
  return 0;
}

// full without its row left_out.
pane_screen without_row(const pane_screen& full, int left_out) {
  pane_screen shorter;
  shorter.columns = full.columns;
  shorter.rows = full.rows - 1;
  for (int row = 1; row <= full.rows; ++row)
    if (row != left_out)
      for (int column = 1; column <= full.columns; ++column)
        shorter.cells.push_back(full.at(column, row));
  return shorter;
}

::testing::AssertionResult same_screen(const pane_screen& expected, const pane_screen& shown) {
  if (expected.rows != shown.rows || expected.columns != shown.columns)
    return ::testing::AssertionFailure() << "size " << shown.columns << "x" << shown.rows;
  std::ostringstream out;
  int differences = 0;
  for (int row = 1; row <= expected.rows; ++row)
    for (int column = 1; column <= expected.columns; ++column)
      if (!same_cell(expected.at(column, row), shown.at(column, row)) && ++differences <= 8)
        out << "\n  column " << column << " row " << row << ": expected '"
            << expected.at(column, row).glyph << "' attr "
            << int(expected.at(column, row).attribute) << ", shown '" << shown.at(column, row).glyph
            << "' attr " << int(shown.at(column, row).attribute);
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differences << " cells differ:" << out.str() << "\nexpected:\n"
         << expected.dump() << "shown:\n"
         << shown.dump();
}

// A copy of the sample drivers for each terminal, so that each run writes its own files.
std::filesystem::path sample_copy(const std::filesystem::path& under, const char* name) {
  const std::filesystem::path copy = under / name;
  std::filesystem::copy(EXAMPLES_DIRECTORY "/midi", copy);
  return copy;
}

// The same program, with the same keys, on 80x25 and on 80x24.
class ShortTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    scratch_.emplace("short_terminal");
  }

  void start(const std::string& settings = "") {
    full_dir_ = sample_copy(scratch_->path(), "full");
    short_dir_ = sample_copy(scratch_->path(), "short");
    const std::string command = "env " + settings + " " + quoted(MIDI_SELECT_PROGRAM);
    full_.emplace(command, full_dir_.string(), 80, 25);
    short_.emplace(command, short_dir_.string(), 80, 24);
  }

  void send_keys(const std::vector<std::string>& keys) {
    full_->send_keys(keys);
    short_->send_keys(keys);
  }

  // Waits until the full screen satisfies ready and the short one shows it with the lowest
  // repeated row left out; checks the cursor too. Returns the row left out.
  int expect_short_screen(const std::function<bool(const pane_screen&)>& ready,
                          const std::string& step) {
    SCOPED_TRACE(step);
    pane_screen full, shown;
    int left_out = 0;
    const bool matched = full_->wait_for([&](const pane_screen& now) {
      if (!ready(now)) return false;
      full = now;
      left_out = lowest_repeated_row(full);
      shown = short_->capture();
      return left_out > 0 && bool(same_screen(without_row(full, left_out), shown));
    });
    EXPECT_TRUE(matched) << (left_out ? same_screen(without_row(full, left_out), shown).message()
                                      : "no repeated row:\n" + full.dump());
    EXPECT_EQ(short_->pane_format("#{cursor_flag}"), full_->pane_format("#{cursor_flag}"));
    if (full_->pane_format("#{cursor_flag}") == "1") {
      const int full_row = atoi(full_->pane_format("#{cursor_y}").c_str()) + 1;
      const int short_row = full_row >= left_out ? full_row - 1 : full_row;
      EXPECT_EQ(short_->pane_format("#{cursor_x},#{cursor_y}"),
                full_->pane_format("#{cursor_x}") + "," + std::to_string(short_row - 1));
    }
    return left_out;
  }

  void expect_same_end() {
    ASSERT_TRUE(full_->wait_for_exit(10s)) << full_->capture().dump();
    ASSERT_TRUE(short_->wait_for_exit(10s)) << short_->capture().dump();
    EXPECT_EQ(short_->exit_status(), full_->exit_status());
    for (const char* file : {"MIDISEL.BAT", "VELTRO.ADV"})
      EXPECT_EQ(test_support::read_bytes(short_dir_ / file),
                test_support::read_bytes(full_dir_ / file))
          << file;
    pane_check::expect_shell_modes(*short_);
  }

  static std::function<bool(const pane_screen&)> showing(const std::string& text) {
    return [text](const pane_screen& screen) { return screen.contains(text); };
  }

  std::optional<test_support::scratch_directory> scratch_;
  std::filesystem::path full_dir_, short_dir_;
  std::optional<tmux_session> full_, short_;
};

// Settings under which the first opens of MIDISEL.BAT fail with EIO (a sanitizer build must
// accept the preloaded shim ahead of its own runtime).
std::string failing_batch_file(int times) {
  return "LD_PRELOAD=" + quoted(OPEN_FAULT_SHIM) +
         " PROMPT_FAULT_NAME=MIDISEL.BAT PROMPT_FAULT_TIMES=" + std::to_string(times) +
         " ASAN_OPTIONS=verify_asan_link_order=0";
}

bool any_screen(const pane_screen&) {
  return true;
}

// The bar's row: the one whose description is white on black.
std::function<bool(const pane_screen&)> bar_on(const std::string& description) {
  return [description](const pane_screen& screen) {
    for (int row = 7; row <= 19; ++row)
      if (screen.row_text(row).find(description) != std::string::npos)
        return screen.at(40, row).attribute == 0x0F;
    return false;
  };
}

TEST_F(ShortTerminal, MenuScrollingAdvisoryDiskErrorAndTheEnd) {
  start(failing_batch_file(1));
  EXPECT_EQ(expect_short_screen(bar_on("Ambergrove AG-300"), "the menu"), 23);
  // The bar to the middle row, then the list scrolls under it to the Tandy driver.
  const char* const on_the_way[] = {
      "Brightwave 16",      "Corvid Sound Engine II", "Driftwood FM Junior", "General MIDI Device",
      "Halcyon WaveDeck",   "Kestrel MusicPort",      "Lumen Audio LA-1",    "Meridian Tone Card",
      "Northwind MIDI",     "Onyx Wavetable 4 MB",    "Orbitone FM-2",       "PC Internal Speaker",
      "Pelican Parallel",   "Quartzline GS",          "Sonora Pro MIDI Out", "Stellar Synth",
      "Tandy 3-Voice Sound"};
  for (const char* description : on_the_way) {
    send_keys({"Down"});
    EXPECT_EQ(expect_short_screen(bar_on(description), description), 23);
  }
  send_keys({"Up"});
  expect_short_screen(bar_on("Stellar Synth"), "scrolled back");
  send_keys({"Down", "Enter"});
  // From here on the hint row is cleared too: rows 21 to 24 are alike, and the lowest goes.
  expect_short_screen(showing("Tandy only supports 3 channels"), "the advisory");
  send_keys({"Space"});
  expect_short_screen(showing("A disk error has occured!"), "the disk error dialog");
  send_keys({"R"});
  expect_same_end();
  expect_short_screen(any_screen, "the final screen");
  EXPECT_EQ(test_support::read_bytes(short_dir_ / "MIDISEL.BAT"), "VELTRO 64>NUL\r\nPART3\r\n");
}

TEST_F(ShortTerminal, TerminatingAtTheDiskErrorDialog) {
  start(failing_batch_file(1000));
  expect_short_screen(bar_on("Ambergrove AG-300"), "the menu");
  send_keys({"Enter"});
  expect_short_screen(showing("A disk error has occured!"), "the disk error dialog");
  send_keys({"Escape"});
  expect_same_end();
  expect_short_screen(showing("Installation terminated!"), "the final screen");
}

TEST_F(ShortTerminal, EscapeAtTheMenu) {
  start();
  expect_short_screen(bar_on("Ambergrove AG-300"), "the menu");
  send_keys({"Escape"});
  expect_same_end();
  expect_short_screen(any_screen, "the final screen");
  EXPECT_EQ(test_support::read_bytes(short_dir_ / "MIDISEL.BAT"), "CLS\r\n");
}

// Four rows short, where the title screen repeats three: the message, and ESC still cancels.
TEST(TooShortTerminal, TheMessageShowsAndEscapeCancels) {
  if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  test_support::scratch_directory scratch("too_short");
  const std::filesystem::path dir = sample_copy(scratch.path(), "drivers");
  tmux_session terminal(quoted(MIDI_SELECT_PROGRAM), dir.string(), 80, 21);
  ASSERT_TRUE(terminal.wait_for_text("This one has 80x21: please make it larger."))
      << terminal.capture().dump();
  EXPECT_TRUE(
      terminal.capture().contains("This screen needs a terminal of at least 80x22 characters."))
      << "the size the menu needs\n"
      << terminal.capture().dump();
  // The cursor on the message's first character, where a screen reader reads from.
  EXPECT_TRUE(pane_check::cursor_comes_to(terminal, 0, 0));
  terminal.send_keys({"Down", "Escape"});
  ASSERT_TRUE(terminal.wait_for_exit(10s)) << terminal.capture().dump();
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_EQ(test_support::read_bytes(dir / "MIDISEL.BAT"), "CLS\r\n");
  pane_check::expect_shell_modes(terminal);
}

}  // namespace
