#pragma once
// A real selector on libvterm: it runs in a pseudo-terminal of 80x25 or 80x24 with a terminal
// type and a locale, its output fed to libvterm, a key typed at a time. The same flow runs
// in-process first on the in-memory console with the same keys; at each of its key waits, and at
// the end, libvterm must show the console's cells (character and colours, as far as the
// terminal has them), at 80x24 with the lowest rows that repeat the row above them left out.
//
//   const vterm_program::selector midi = {MIDI_SELECT_PROGRAM, "midi", run_midi_select};
//   TEST_P(ProgramOnLibvterm, Escape) { expect_same_screens(midi, {27}); }
//   INSTANTIATE_TEST_SUITE_P(Terminals, ProgramOnLibvterm,
//                            testing::ValuesIn(vterm_program::terminal_cases()));

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console.h"
#include "console_backend.h"
#include "cp437_unicode.h"
#include "dos_colour.h"
#include "pc_charset.h"
#include "pty_child.h"
#include "screen_check.h"
#include "terminal_caps.h"
#include "terminal_profile.h"
#include "vterm_terminal.h"

namespace vterm_program {

using namespace std::chrono_literals;
using screen_test::screen;

inline constexpr int enter = 13, escape = 27, up = 328, down = 336;

// What a terminal sends for each key of a script.
inline std::string key_bytes(int key) {
  switch (key) {
    case up:
      return "\x1b[A";
    case down:
      return "\x1b[B";
    default:
      return std::string(1, char(key));
  }
}

// --- what a cell must look like on the terminal --------------------------------------------

struct terminal_kind {
  terminal_profile profile;  // for the line-drawing letters the entry has
  bool utf8;
};

inline uint32_t expected_glyph(const terminal_kind& kind, uint8_t character) {
  if (kind.utf8) return cp437_to_unicode[character];
  if (kind.profile.pc_charset)
    return cp437_to_unicode[static_cast<uint8_t>(pc_charset_glyph(character).byte)];
  const char letter = cp437_line_drawing_letter(character);
  const char drawn = letter ? kind.profile.line_drawing[static_cast<unsigned char>(letter)] : 0;
  if (drawn) return vterm_test::dec_line_drawing(drawn);
  return static_cast<unsigned char>(cp437_ascii_fallback(character));
}

// Empty when the cell shows the console's cell as well as the terminal's colours can; else what
// differs. defaults_as_black: the terminal's own colours count as light grey on black (a screen
// given back blank is cleared in them).
inline std::string difference(const terminal_kind& kind, vterm_test::cell shown, screen_cell cell,
                              bool defaults_as_black = false) {
  if (defaults_as_black && shown.background < 0) shown.background = 0;
  if (defaults_as_black && shown.foreground < 0) shown.foreground = 7;
  const uint32_t glyph = expected_glyph(kind, cell.character);
  if (shown.glyph != glyph) return "glyph";
  const bool blank = glyph == ' ';  // its foreground cannot be seen
  const int foreground = cell.attribute & 15, background = (cell.attribute >> 4) & 7;
  switch (kind.profile.colours) {
    case colours_16:
      if (shown.background != dos_colour_to_ansi(background)) return "background";
      if (!blank && shown.foreground != dos_colour_to_ansi(foreground)) return "foreground";
      break;
    case colours_8:
      if (shown.background != dos_colour_to_ansi(background)) return "background";
      if (!blank && (shown.foreground + (shown.bold ? 8 : 0) != dos_colour_to_ansi(foreground)))
        return "foreground";
      break;
    case colours_none:
      if (shown.reverse != dos_background_lighter(cell.attribute)) return "reverse video";
      if (!blank && shown.bold != ((foreground & 8) != 0)) return "bold";
      break;
  }
  return "";
}

inline ::testing::AssertionResult shows(const terminal_kind& kind,
                                        const vterm_test::terminal& terminal,
                                        const screen& expected, bool defaults_as_black = false) {
  std::ostringstream out;
  int differences = 0;
  const int rows = int(expected.size()) / screen_columns;
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= screen_columns; ++column) {
      const screen_cell want = screen_test::cell_at(expected, column, row);
      const vterm_test::cell got = terminal.at(row - 1, column - 1);
      const std::string wrong = difference(kind, got, want, defaults_as_black);
      if (!wrong.empty() && ++differences <= 8)
        out << "\n  column " << column << " row " << row << ": " << wrong << ", expected "
            << screen_test::describe(want) << ", shown U+" << std::hex << got.glyph << std::dec
            << " colours " << got.foreground << "/" << got.background << (got.bold ? " bold" : "")
            << (got.reverse ? " reverse" : "");
    }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " cells differ:" << out.str();
}

// The rows of s that a terminal of rows rows leaves out: the lowest rows identical to the row
// above them, as many as it lacks (none where it has the 25 rows).
inline std::vector<bool> left_out_rows(const screen& s, int rows) {
  std::vector<bool> left_out(screen_rows, false);
  int missing = screen_rows - rows;
  for (int row = screen_rows; row > 1 && missing > 0; --row)
    if (std::equal(s.begin() + (row - 1) * screen_columns, s.begin() + row * screen_columns,
                   s.begin() + (row - 2) * screen_columns, [](screen_cell a, screen_cell b) {
                     return a.character == b.character && a.attribute == b.attribute;
                   })) {
      left_out[size_t(row - 1)] = true;
      --missing;
    }
  return left_out;
}

// The row (from 1) where a terminal of rows rows shows row of s.
inline int shown_row(const screen& s, int rows, int row) {
  const std::vector<bool> left_out = left_out_rows(s, rows);
  return row - int(std::count(left_out.begin(), left_out.begin() + (row - 1), true));
}

// s as a terminal of rows rows shows it, its left out rows taken out.
inline screen on_rows(const screen& s, int rows) {
  const std::vector<bool> left_out = left_out_rows(s, rows);
  screen shown;
  for (int row = 1; row <= screen_rows; ++row)
    if (!left_out[size_t(row - 1)])
      shown.insert(shown.end(), s.begin() + (row - 1) * screen_columns,
                   s.begin() + row * screen_columns);
  return shown;
}

// --- the program on a pseudo-terminal ------------------------------------------------------

// Feeds what the program wrote within timeout_ms to terminal; false at the output's end.
inline bool read_into(pty_child& run, vterm_test::terminal& terminal, int timeout_ms) {
  terminal.feed(run.read_some(timeout_ms));
  return !run.output_ended();
}

// Reads until the program has ended and its output is all in; returns its exit status.
inline int finish(pty_child& run, vterm_test::terminal& terminal) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (read_into(run, terminal, 20) && std::chrono::steady_clock::now() < deadline)
    run.ended();
  run.wait_for_end(std::chrono::hours(1), false);
  return run.exit_code();
}

// --- the runs ------------------------------------------------------------------------------

struct flow_record {
  int status;
  std::vector<screen> seen;                         // at each key wait
  screen last;                                      // after the flow returned
  std::vector<screen_test::placed_cursor> cursors;  // at each key wait
};

struct selector {
  const char* program;
  const char* samples;  // under the examples directory
  int (*flow)();
};

struct terminal_case {
  const char* terminal_type;
  const char* locale;
  int rows;  // 25, or fewer: the screen shows with repeated rows left out
  // The terminal reports no size: rows is the one its terminfo entry gives.
  bool size_unknown = false;
};

inline std::ostream& operator<<(std::ostream& out, const terminal_case& c) {
  return out << c.terminal_type << " " << c.locale << " 80x" << c.rows
             << (c.size_unknown ? " (size not reported)" : "");
}

class ProgramOnLibvterm : public ::testing::TestWithParam<terminal_case> {
 protected:
  void SetUp() override {
    if (!vterm_test::available()) GTEST_SKIP() << vterm_test::missing_message;
    terminal_caps caps;
    if (!terminal_caps_load(&caps, GetParam().terminal_type, -1))
      GTEST_SKIP() << "no terminfo entry for " << GetParam().terminal_type;
    kind_.utf8 = std::string(GetParam().locale).find("UTF-8") != std::string::npos;
    terminal_profile_init(&kind_.profile, caps, kind_.utf8, true);
    char name[] = "/tmp/vterm_program.XXXXXX";
    ASSERT_TRUE(mkdtemp(name));
    scratch_ = name;
  }
  void TearDown() override {
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
  }

  std::filesystem::path samples(const selector& program, const char* copy) {
    const std::filesystem::path directory = scratch_ / copy;
    std::filesystem::copy(std::filesystem::path(EXAMPLES_DIRECTORY) / program.samples, directory);
    return directory;
  }

  // The real program in directory, on a pseudo-terminal of the case's type, locale and size
  // (or none, where the case's terminal reports none).
  pty_child start(const selector& program, const std::filesystem::path& directory) {
    const terminal_case& c = GetParam();
    pty_child run(c.size_unknown ? 0 : c.rows, c.size_unknown ? 0 : screen_columns);
    run.start(program.program, {.directory = directory,
                                .environment = {std::string("TERM=") + c.terminal_type,
                                                std::string("LC_ALL=") + c.locale}});
    return run;
  }
  // A terminal that reads what the case's terminal type sends, at the case's rows.
  vterm_test::terminal case_terminal() {
    return vterm_test::terminal(GetParam().rows, screen_columns, kind_.utf8,
                                kind_.profile.pc_charset);
  }

  flow_record record_in_process(const selector& program, const std::vector<int>& keys) {
    return record_in_process(program, keys, samples(program, "in_process"));
  }
  // The same in a directory of the test's own.
  flow_record record_in_process(const selector& program, const std::vector<int>& keys,
                                const std::filesystem::path& directory) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    screen_test::install_script(keys);
    flow_record record;
    record.status = program.flow();
    record.seen = screen_test::script().seen;
    record.cursors = screen_test::script().cursors;
    record.last = screen_test::current_screen();
    console_set_backend(nullptr);
    std::filesystem::current_path(before);
    return record;
  }

  // Runs the real program with keys and checks libvterm against the in-process screens, and
  // that the cursor is where the console placed it: the programs hide it, and it then rests on
  // the focus (console.h), for the screen readers that follow it.
  void expect_same_screens(const selector& program, const std::vector<int>& keys) {
    const flow_record record = record_in_process(program, keys);
    ASSERT_EQ(record.seen.size(), keys.size()) << "a key wait for each key";
    const int rows = GetParam().rows;
    vterm_test::terminal terminal = case_terminal();
    pty_child run = start(program, samples(program, "on_terminal"));
    ASSERT_TRUE(run.started());
    for (size_t wait = 0; wait < keys.size(); ++wait) {
      const screen expected = on_rows(record.seen[wait], rows);
      ASSERT_EQ(int(expected.size()), rows * screen_columns) << "fits at key wait " << wait;
      ASSERT_TRUE(read_until_shown(run, terminal, expected)) << "at key wait " << wait;
      const screen_test::placed_cursor& placed = record.cursors[wait];
      EXPECT_EQ(placed.type, no_cursor) << "at key wait " << wait;
      const int row = shown_row(record.seen[wait], rows, placed.row) - 1;
      const auto deadline = std::chrono::steady_clock::now() + 5s;
      while ((terminal.cursor_row() != row || terminal.cursor_column() != placed.column - 1) &&
             std::chrono::steady_clock::now() < deadline)
        if (!read_into(run, terminal, 20)) break;
      EXPECT_EQ(terminal.cursor_row(), row) << "at key wait " << wait;
      EXPECT_EQ(terminal.cursor_column(), placed.column - 1) << "at key wait " << wait;
      EXPECT_TRUE(run.type(key_bytes(keys[wait])));
    }
    EXPECT_EQ(finish(run, terminal), record.status);
    EXPECT_TRUE(shows(kind_, terminal, given_back(on_rows(record.last, rows)), true))
        << "the last screen";
  }

  // Reads the program's output into terminal until it shows expected; fails, saying which cells
  // differ, when the program ended or took too long first.
  ::testing::AssertionResult read_until_shown(pty_child& run, vterm_test::terminal& terminal,
                                              const screen& expected) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!shows(kind_, terminal, expected) && std::chrono::steady_clock::now() < deadline)
      if (!read_into(run, terminal, 20)) break;
    return shows(kind_, terminal, expected);
  }

  // The last screen as the terminal keeps it: a screen that fills the bottom row has moved up
  // a row to leave the shell a line of its own below it.
  static screen given_back(const screen& last) {
    const int rows = int(last.size()) / screen_columns;
    bool bottom_row_used = false;
    for (int column = 1; column <= screen_columns; ++column) {
      const screen_cell cell = screen_test::cell_at(last, column, rows);
      bottom_row_used = bottom_row_used || (cell.character != ' ' && cell.character != 0) ||
                        (cell.attribute & 0x70) != 0;
    }
    if (!bottom_row_used) return last;
    screen moved(last.begin() + screen_columns, last.end());
    moved.insert(moved.end(), screen_columns, screen_cell{' ', 0x07});
    return moved;
  }

  terminal_kind kind_;
  std::filesystem::path scratch_;
};

// The terminal types the programs were run on, each in a UTF-8 and in the C locale, at 80x25
// and at 80x24.
inline std::vector<terminal_case> terminal_cases() {
  std::vector<terminal_case> cases;
  for (const char* type : {"xterm-256color", "screen-256color", "tmux-256color", "vt100", "linux",
                           "rxvt-unicode-256color"})
    for (const char* locale : {"C.UTF-8", "C"})
      for (int rows : {25, 24})
        cases.push_back({type, locale, rows});
  // A terminal that does not report its size has the one of its entry: 80x24 for these two.
  cases.push_back({"vt100", "C", 24, true});
  cases.push_back({"xterm-256color", "C.UTF-8", 24, true});
  return cases;
}

}  // namespace vterm_program
