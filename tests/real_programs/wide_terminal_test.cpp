// Both real programs on terminals larger than their 80x25 screen: nothing they send may change a
// cell outside it, during the run and after, and inside it they show what they show on a
// terminal of 80 columns. A terminal with background colour erase fills the whole line a scroll
// brings in with the current background; the cells past column 80 must keep the terminal's own
// colours all the same. Run on pseudo-terminals the test holds, their output fed to libvterm of
// the same size, for each terminal type of the painter's table, and in tmux.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pty_child.h"
#include "scratch_directory.h"
#include "tmux_session.h"
#include "vterm_terminal.h"

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

constexpr const char* down_key = "\x1b[B";

// A program on a pseudo-terminal of rows x columns whose output goes into libvterm.
class watched_run {
 public:
  watched_run(const char* program, const std::filesystem::path& directory, const std::string& type,
              int rows, int columns, const std::vector<std::string>& settings = {})
      : screen_(rows, columns, true), run_(rows, columns) {
    std::vector<std::string> environment = {"TERM=" + type, "LC_ALL=C.UTF-8"};
    environment.insert(environment.end(), settings.begin(), settings.end());
    run_.start(program, {.directory = directory, .environment = environment});
  }

  bool started() const { return run_.started() && run_.master() >= 0; }
  void send(const std::string& bytes) { run_.type(bytes); }

  // Feeds what the program sends until condition holds and it has been quiet for a moment.
  bool wait_for(const std::function<bool(const vterm_test::terminal&)>& condition,
                std::chrono::milliseconds timeout = 5s) {
    const clock_type::time_point end = clock_type::now() + timeout;
    clock_type::time_point last = clock_type::now();
    while (clock_type::now() < end) {
      if (read_some(20)) {
        last = clock_type::now();
        continue;
      }
      if (clock_type::now() - last >= 60ms && condition(screen_)) return true;
      if (all_done()) return condition(screen_);
    }
    return false;
  }

  bool wait_for_text(const std::string& text, std::chrono::milliseconds timeout = 5s) {
    return wait_for([&](const vterm_test::terminal&) { return contains(text); }, timeout);
  }

  // Reads to the end of the program's output; its exit status, -1 when it did not end.
  int wait_for_exit(std::chrono::milliseconds timeout = 10s) {
    const clock_type::time_point end = clock_type::now() + timeout;
    while (!all_done() && clock_type::now() < end)
      read_some(20);
    if (!run_.ended()) return -1;
    return run_.exit_code();
  }

  bool contains(const std::string& text) const {
    for (int row = 0; row < screen_.rows(); ++row)
      if (row_text(row).find(text) != std::string::npos) return true;
    return false;
  }

  std::string row_text(int row) const {
    std::string text;
    for (int column = 0; column < screen_.columns(); ++column) {
      const uint32_t glyph = screen_.at(row, column).glyph;
      text += glyph < 128 ? static_cast<char>(glyph) : '#';
    }
    return text;
  }

  const vterm_test::terminal& screen() const { return screen_; }

 private:
  // The program has ended and all it wrote is in.
  bool all_done() { return run_.ended() && run_.output_ended(); }

  bool read_some(int wait_ms) {
    run_.ended();
    const std::string bytes = run_.read_some(wait_ms);
    screen_.feed(bytes);
    return !bytes.empty();
  }

  vterm_test::terminal screen_;
  pty_child run_;
};

// What a cell shows; a blank's foreground, bold and blinking do not.
std::string look_of(const vterm_test::cell& cell) {
  std::ostringstream out;
  out << "glyph " << cell.glyph << ", background " << cell.background
      << (cell.reverse ? ", reverse" : "");
  if (cell.glyph != ' ')
    out << ", foreground " << cell.foreground << (cell.bold ? ", bold" : "")
        << (cell.blink ? ", blink" : "");
  return out.str();
}

// The first cell outside columns 1-80 and rows 1-25 that does not look like a blank in the
// terminal's own colours; empty when there is none.
std::string outside_change(const vterm_test::terminal& screen) {
  for (int row = 0; row < screen.rows(); ++row)
    for (int column = 0; column < screen.columns(); ++column) {
      if (row < 25 && column < 80) continue;
      const vterm_test::cell cell = screen.at(row, column);
      if (cell.glyph == ' ' && cell.background < 0 && !cell.reverse) continue;
      return "column " + std::to_string(column + 1) + ", row " + std::to_string(row + 1) + ": " +
             look_of(cell);
    }
  return "";
}

// The first cell of columns 1-80 where the wide terminal shows another look than the terminal
// of 80 columns; empty when they show the same.
std::string inside_difference(const vterm_test::terminal& wide,
                              const vterm_test::terminal& narrow) {
  for (int row = 0; row < narrow.rows(); ++row)
    for (int column = 0; column < narrow.columns(); ++column) {
      const std::string want = look_of(narrow.at(row, column));
      const std::string got = look_of(wide.at(row, column));
      if (want != got)
        return "column " + std::to_string(column + 1) + ", row " + std::to_string(row + 1) + ": " +
               got + " where 80 columns show " + want;
    }
  return "";
}

struct wide_case {
  const char* terminal_type;
  int columns, rows;  // fewer than 25 rows: the programs leave out repeated rows
};

std::ostream& operator<<(std::ostream& out, const wide_case& c) {
  return out << c.terminal_type << " " << c.columns << "x" << c.rows;
}

// The program on the wide terminal and, as the reference, on one of 80 columns and as many
// rows, each in its own copy of the drivers, given the same keys.
class twin_runs {
 public:
  twin_runs(const char* program, const std::filesystem::path& wide_drivers,
            const std::filesystem::path& narrow_drivers, const wide_case& c,
            const std::vector<std::string>& settings = {})
      : wide_(program, wide_drivers, c.terminal_type, c.rows, c.columns, settings),
        narrow_(program, narrow_drivers, c.terminal_type, c.rows, 80, settings),
        rows_(c.rows) {}

  bool started() const { return wide_.started() && narrow_.started(); }
  void send(const std::string& keys) {
    wide_.send(keys);
    narrow_.send(keys);
  }
  bool wait_for_text(const std::string& text) {
    return narrow_.wait_for_text(text) && wide_.wait_for_text(text);
  }
  // Both exit statuses, -1 for one that did not end.
  std::pair<int, int> wait_for_exit() { return {wide_.wait_for_exit(), narrow_.wait_for_exit()}; }

  // Once both have settled: columns 1-80 show what the terminal of 80 columns shows, and
  // nothing outside the screen has changed.
  void expect_same_screen(const std::string& step) {
    narrow_.wait_for([](const vterm_test::terminal&) { return true; });
    wide_.wait_for(
        [&](const vterm_test::terminal& screen) {
          return inside_difference(screen, narrow_.screen()).empty();
        },
        3s);
    EXPECT_EQ(inside_difference(wide_.screen(), narrow_.screen()), "") << step;
    EXPECT_EQ(outside_change(wide_.screen()), "") << step;
  }

  bool contains(const std::string& text) const { return wide_.contains(text); }

  // The hidden cursor of both rests on column, row (from 1): the screen's focus, for the screen
  // readers that follow it. Not checked where rows left out of the screen move it.
  void expect_cursor_on(int column, int row, const std::string& step) {
    if (rows_ < 25) return;
    for (watched_run* run : {&wide_, &narrow_}) {
      run->wait_for(
          [&](const vterm_test::terminal& screen) {
            return screen.cursor_row() == row - 1 && screen.cursor_column() == column - 1;
          },
          3s);
      EXPECT_EQ(run->screen().cursor_row() + 1, row) << step;
      EXPECT_EQ(run->screen().cursor_column() + 1, column) << step;
    }
  }

 private:
  watched_run wide_, narrow_;
  int rows_;
};

class WideTerminal : public testing::TestWithParam<wide_case> {
 protected:
  void SetUp() override {
    if (!vterm_test::available()) GTEST_SKIP() << vterm_test::missing_message;
    scratch_.emplace("wide_terminal");
  }

  std::filesystem::path sample_copy(const char* kit, const char* name) {
    const std::filesystem::path copy = scratch_->path() / name;
    std::filesystem::copy(std::filesystem::path(EXAMPLES_DIRECTORY) / kit, copy);
    return copy;
  }

  // Keys one at a time, each screen checked.
  static void press(twin_runs* runs, const char* key, const char* name, int times) {
    for (int k = 1; k <= times; ++k) {
      runs->send(key);
      runs->expect_same_screen(std::string("after ") + name + " " + std::to_string(k));
    }
  }

  std::optional<test_support::scratch_directory> scratch_;
};

// The menu scrolled to the Tandy driver, its advisory, the disk error dialog (the first open of
// MIDISEL.BAT fails), a retry, and the screen left after the exit.
TEST_P(WideTerminal, MidiSelectKeepsTheCellsOutsideItsScreen) {
  const std::filesystem::path wide = sample_copy("midi", "wide"),
                              narrow = sample_copy("midi", "narrow");
  twin_runs runs(MIDI_SELECT_PROGRAM, wide, narrow, GetParam(),
                 {std::string("LD_PRELOAD=") + OPEN_FAULT_SHIM, "PROMPT_FAULT_NAME=MIDISEL.BAT",
                  "PROMPT_FAULT_TIMES=1", "ASAN_OPTIONS=verify_asan_link_order=0"});
  ASSERT_TRUE(runs.started());
  ASSERT_TRUE(runs.wait_for_text("Ambergrove AG-300"));
  runs.expect_same_screen("the menu");
  press(&runs, down_key, "Down", 17);
  EXPECT_TRUE(runs.contains("Tandy 3-Voice Sound"));
  runs.send("\r");
  ASSERT_TRUE(runs.wait_for_text("Tandy only supports 3 channels"));
  runs.expect_same_screen("the advisory");
  runs.expect_cursor_on(7, 9, "the advisory");
  runs.send(" ");
  ASSERT_TRUE(runs.wait_for_text("A disk error has occured!"));
  runs.expect_same_screen("the disk error dialog");
  runs.expect_cursor_on(29, 11, "the disk error dialog");
  runs.send("R");
  EXPECT_EQ(runs.wait_for_exit(), std::make_pair(0, 0));
  runs.expect_same_screen("after the exit");
  EXPECT_EQ(test_support::read_bytes(wide / "MIDISEL.BAT"), "VELTRO 64>NUL\r\nPART3\r\n");
}

// The menu scrolled down and back up, then a choice: the title screen stays after the exit.
TEST_P(WideTerminal, SoundSelectKeepsTheCellsOutsideItsScreen) {
  twin_runs runs(SOUND_SELECT_PROGRAM, sample_copy("sound", "wide"), sample_copy("sound", "narrow"),
                 GetParam());
  ASSERT_TRUE(runs.started());
  ASSERT_TRUE(runs.wait_for_text("Press ESC to cancel DEMO."));
  runs.expect_same_screen("the menu");
  press(&runs, down_key, "Down", 16);
  press(&runs, "\x1b[A", "Up", 10);
  runs.send("\r");
  EXPECT_EQ(runs.wait_for_exit(), std::make_pair(0, 0));
  // On fewer rows than the screen's, the shell's line below it scrolls the title's row away.
  if (GetParam().rows >= 25) {
    EXPECT_TRUE(runs.contains("VELTRO/KARNEF Demo Disk")) << "the title screen stays";
  }
  runs.expect_same_screen("after the exit");
}

// Every terminal type of the painter's table at both sizes, and wide terminals too short for
// the whole screen.
const wide_case wide_cases[] = {
    {"xterm-256color", 110, 28}, {"xterm-256color", 132, 43}, {"linux", 110, 28},
    {"linux", 132, 43},          {"screen", 110, 28},         {"screen", 132, 43},
    {"vt100", 110, 28},          {"vt100", 132, 43},          {"vt220", 110, 28},
    {"vt220", 132, 43},          {"ansi", 110, 28},           {"ansi", 132, 43},
    {"xterm-256color", 110, 24}, {"vt220", 132, 24},
};

INSTANTIATE_TEST_SUITE_P(Terminals, WideTerminal, testing::ValuesIn(wide_cases));

// The first cell past column 80 or below row 25 of a tmux pane that is not blank in the
// terminal's own colours; empty when there is none.
std::string tmux_outside_change(const tmux_test::pane_screen& screen) {
  for (int row = 1; row <= screen.rows; ++row)
    for (int column = 1; column <= screen.columns; ++column) {
      if (row <= 25 && column <= 80) continue;
      const tmux_test::pane_cell& cell = screen.at(column, row);
      if (cell.glyph != " " || !cell.default_background || cell.reverse)
        return "column " + std::to_string(column) + ", row " + std::to_string(row);
    }
  return "";
}

// Columns 1-80 of rows 1-25: each cell's glyph and attribute, for comparing two panes.
std::string tmux_screen_cells(const tmux_test::pane_screen& screen) {
  std::ostringstream out;
  for (int row = 1; row <= 25 && row <= screen.rows; ++row) {
    for (int column = 1; column <= 80 && column <= screen.columns; ++column) {
      const tmux_test::pane_cell& cell = screen.at(column, row);
      // A blank shows its background only: its foreground (which tmux leaves out where an
      // erase in colour filled it) and blinking cannot be seen.
      const bool blank = cell.glyph == " " && !cell.reverse;
      const int attribute = blank ? cell.attribute & 0x70 : cell.attribute;
      out << cell.glyph << std::hex << attribute << (cell.reverse ? "r" : "") << ' ';
    }
    out << '\n';
  }
  return out.str();
}

// Waits until two captures of the pane a moment apart show the same; returns the last.
tmux_test::pane_screen settled(tmux_test::tmux_session* tmux) {
  tmux_test::pane_screen last = tmux->capture();
  for (int k = 0; k < 50; ++k) {
    std::this_thread::sleep_for(100ms);
    tmux_test::pane_screen now = tmux->capture();
    if (now.text() == last.text() && tmux_screen_cells(now) == tmux_screen_cells(last)) return now;
    last = now;
  }
  return last;
}

// The real programs in tmux at 120x30, with tmux's own entry and with xterm-256color (which
// repeats glyphs and erases in the background colour), each screen against the same program in
// an 80x25 pane, and the cells past column 80 and below row 25 checked after each key and after
// the exit. (tmux's capture leaves out the colour of cells that a clear or a scroll filled; the
// colours there are the libvterm runs' to check.)
TEST(WideTmux, ShowsTheScreenAndNothingOutsideIt) {
  if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  test_support::scratch_directory scratch("wide_tmux");
  for (const char* kit : {"midi", "sound"})
    for (const char* terminal_type : {"tmux-256color", "xterm-256color"}) {
      SCOPED_TRACE(std::string(kit) + " as " + terminal_type);
      const std::filesystem::path drivers = scratch.path() / (std::string(kit) + terminal_type);
      std::filesystem::copy(std::filesystem::path(EXAMPLES_DIRECTORY) / kit, drivers);
      const std::string program = tmux_test::quoted(
          std::string(kit) == "midi" ? MIDI_SELECT_PROGRAM : SOUND_SELECT_PROGRAM);
      tmux_test::tmux_session narrow(program, drivers.string(), 80, 25);
      tmux_test::tmux_session wide(program, drivers.string(), 120, 30,
                                   {std::string("TERM=") + terminal_type});
      ASSERT_TRUE(narrow.wait_for_text("Press ESC to cancel DEMO.")) << narrow.capture().dump();
      ASSERT_TRUE(wide.wait_for_text("Press ESC to cancel DEMO.")) << wide.capture().dump();
      const auto expect_same = [&](const std::string& step) {
        const std::string want = tmux_screen_cells(settled(&narrow));
        wide.wait_for(
            [&](const tmux_test::pane_screen& screen) { return tmux_screen_cells(screen) == want; },
            3s);
        const tmux_test::pane_screen shown = wide.capture();
        EXPECT_EQ(tmux_screen_cells(shown), want) << step << "\n" << shown.dump();
        EXPECT_EQ(tmux_outside_change(shown), "") << step << "\n" << shown.dump();
      };
      expect_same("the menu");
      for (int k = 1; k <= 16; ++k) {
        narrow.send_keys({"Down"});
        wide.send_keys({"Down"});
        expect_same("after Down " + std::to_string(k));
      }
      wide.send_keys({"Escape"});
      ASSERT_TRUE(wide.wait_for_exit(10s)) << wide.capture().dump();
      EXPECT_EQ(tmux_outside_change(wide.capture()), "") << "after the exit\n"
                                                         << wide.capture().dump();
    }
}

}  // namespace
