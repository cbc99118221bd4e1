// The real midi_select on a real terminal (tmux) while its file work is held: a preloaded shim
// holds each write to one file (the copy's "VELTRO.ADV", or "MIDISEL.BAT") until the test lets
// it go. While the write waits, the terminal must already show the screen the program works
// under, cell by cell: the menu's box and hint gone (also after ESC, while the batch file is
// written), the advisory gone after its key, the dialog gone after 'R' while the write is
// repeated; and during the copy the screen follows a resize.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "demo_screens.h"
#include "exit_status.h"
#include "file_copy.h"
#include "pane_check.h"
#include "scratch_directory.h"
#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using tmux_test::pane_screen;
using tmux_test::quoted;
using tmux_test::tmux_session;

const char installed_name[] = "VELTRO.ADV";

// The screen while the copy runs: the title screen, with neither the box nor the hint.
screen_test::screen working_screen() {
  return screen_test::title_screen("Midi Driver Selection Menu", false);
}

// The first rows of expected on the pane, cell by cell.
::testing::AssertionResult pane_shows(const pane_screen& pane, const screen_test::screen& expected,
                                      int rows = screen_rows) {
  return pane_check::shows_cells(pane, expected, 1, 1, screen_columns, rows);
}

// The pane comes to show the working screen, cell by cell.
::testing::AssertionResult comes_to_working_screen(tmux_session& terminal) {
  if (terminal.wait_for(
          [](const pane_screen& pane) { return bool(pane_shows(pane, working_screen())); }, 10s))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << pane_shows(terminal.capture(), working_screen()).message();
}

// A driver of several chunks, each byte telling where it lies.
std::string driver_bytes(int chunks) {
  std::string bytes(size_t(chunks) * copy_buffer_size - 100, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 7 % 251);
  return bytes;
}

// One driver in a fresh directory, and the pipe through which the test lets each of the copy's
// writes go (the shim's gate). The test holds the pipe's only writer: closing it lets every
// write through.
class FileWorkScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    scratch.emplace("file_work_screen");
    fixture = scratch->path();
    const std::string gate_path = (fixture / "gate").string();
    ASSERT_EQ(mkfifo(gate_path.c_str(), 0600), 0);
    gate = open(gate_path.c_str(), O_RDWR | O_CLOEXEC);  // no wait for a reader
    ASSERT_GE(gate, 0);
  }

  void TearDown() override { open_gate(); }

  void add_driver(const std::string& name, const std::string& description, int chunks) {
    scratch->write(name + ".ADD", description + "\r\n");
    driver = driver_bytes(chunks);
    scratch->write(name + ".ADV", driver);
  }

  // The program with the shim holding the writes to held_name; a sanitizer build must accept
  // the shim ahead of its runtime.
  std::string program(int write_faults, const char* held_name = installed_name) const {
    return "env ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" + quoted(WRITE_GATE_SHIM) +
           " WRITE_GATE_NAME=" + held_name +
           " WRITE_GATE_FIFO=" + quoted((fixture / "gate").string()) +
           " WRITE_GATE_FAULTS=" + std::to_string(write_faults) + " " + quoted(MIDI_SELECT_PROGRAM);
  }

  void let_one_write_go() { ASSERT_EQ(write(gate, "w", 1), 1); }
  void open_gate() {
    if (gate >= 0) close(gate);
    gate = -1;
  }

  // The copy has written nothing yet: its first write is held.
  void expect_copy_held(tmux_session& terminal) {
    EXPECT_FALSE(terminal.exited());
    EXPECT_EQ(std::filesystem::file_size(fixture / installed_name), 0u);
  }

  // Every write let go: the program ends as it does after an undisturbed copy.
  void expect_whole_copy_once_let_go(tmux_session& terminal) {
    open_gate();
    ASSERT_TRUE(terminal.wait_for_exit(20s)) << terminal.capture().dump();
    EXPECT_EQ(terminal.exit_status(), exit_ok);
    EXPECT_TRUE(scratch->read(installed_name) == driver) << "VELTRO.ADV differs from the driver";
    pane_check::expect_plain_last_screen(terminal);
  }

  std::optional<test_support::scratch_directory> scratch;  // made once tmux is known to be there
  std::filesystem::path fixture;
  std::string driver;
  int gate = -1;
};

// From the menu to the copy: the driver, the writes that fail before the copy goes on, and the
// screen (its text) and key that come between Enter at the menu and the copy.
struct way_to_copy {
  const char* name;
  const char* driver;
  const char* description;
  int write_faults;
  const char* screen_before_key;  // null: the copy follows Enter
  const char* key;
};

const way_to_copy ways_to_copy[] = {
    {"AfterTheMenu", "SAMPLE", "Sample synthesizer", 0, nullptr, nullptr},
    {"AfterTheAdvisory", "TANDY", "Tandy 3 voice", 0, "Press any key to continue.", "x"},
    {"WhileTheFailedWriteIsRepeated", "SAMPLE", "Sample synthesizer", 1, "Press 'R' to retry.",
     "R"},
};

void PrintTo(const way_to_copy& way, std::ostream* out) {
  *out << way.name;
}

class HeldCopy : public FileWorkScreen, public ::testing::WithParamInterface<way_to_copy> {};

TEST_P(HeldCopy, ShowsTheScreenItWorksUnder) {
  const way_to_copy& way = GetParam();
  add_driver(way.driver, way.description, 2);
  tmux_session terminal(program(way.write_faults), fixture.string());
  ASSERT_TRUE(terminal.wait_for_text(way.description)) << terminal.capture().dump();
  terminal.send_keys({"Enter"});
  if (way.screen_before_key) {
    ASSERT_TRUE(terminal.wait_for_text(way.screen_before_key, 10s)) << terminal.capture().dump();
    terminal.send_keys({way.key});
  }

  ASSERT_TRUE(comes_to_working_screen(terminal));
  expect_copy_held(terminal);
  expect_whole_copy_once_let_go(terminal);
}

INSTANTIATE_TEST_SUITE_P(Ways, HeldCopy, ::testing::ValuesIn(ways_to_copy),
                         [](const ::testing::TestParamInfo<way_to_copy>& param_info) {
                           return std::string(param_info.param.name);
                         });

// ESC at the menu: the box and the hint are gone while the batch file is written.
TEST_F(FileWorkScreen, CancelShowsTheScreenWhileTheBatchFileIsWritten) {
  add_driver("SAMPLE", "Sample synthesizer", 1);
  tmux_session terminal(program(0, "MIDISEL.BAT"), fixture.string());
  ASSERT_TRUE(terminal.wait_for_text("Sample synthesizer")) << terminal.capture().dump();
  terminal.send_keys({"Escape"});
  ASSERT_TRUE(comes_to_working_screen(terminal));
  EXPECT_FALSE(terminal.exited());
  EXPECT_EQ(std::filesystem::file_size(fixture / "MIDISEL.BAT"), 0u);

  open_gate();
  ASSERT_TRUE(terminal.wait_for_exit(20s)) << terminal.capture().dump();
  EXPECT_EQ(terminal.exit_status(), exit_ok);
  EXPECT_EQ(scratch->read("MIDISEL.BAT"), "CLS\r\n");
  EXPECT_FALSE(scratch->exists(installed_name));
}

// Made one row shorter while the copy runs, the terminal gets the screen for 24 rows before the
// copy ends: the blank row above the bottom frame left out.
TEST_F(FileWorkScreen, CopyFollowsAResize) {
  constexpr int chunks = 12;
  add_driver("SAMPLE", "Sample synthesizer", chunks);
  tmux_session terminal(program(0), fixture.string());
  ASSERT_TRUE(terminal.wait_for_text("Sample synthesizer")) << terminal.capture().dump();
  terminal.send_keys({"Enter"});
  ASSERT_TRUE(comes_to_working_screen(terminal));

  terminal.resize(screen_columns, screen_rows - 1);
  screen_test::screen folded = working_screen();
  for (int column = 1; column <= screen_columns; ++column)
    screen_test::cell_at(folded, column, 24) = screen_test::cell_at(folded, column, 25);
  const auto shows_folded = [&](const pane_screen& pane) {
    return bool(pane_shows(pane, folded, screen_rows - 1));
  };
  int writes_let_go = 0;
  bool followed = false;
  while (!followed && writes_let_go < chunks - 1) {
    let_one_write_go();
    ++writes_let_go;
    followed = terminal.wait_for(shows_folded, 2s);
  }
  EXPECT_TRUE(followed) << pane_shows(terminal.capture(), folded, screen_rows - 1).message();
  EXPECT_LT(std::filesystem::file_size(fixture / installed_name), driver.size())
      << "the copy ended before the screen followed";
  EXPECT_FALSE(terminal.exited());
  open_gate();
  ASSERT_TRUE(terminal.wait_for_exit(20s)) << terminal.capture().dump();
  EXPECT_EQ(terminal.exit_status(), exit_ok);
  EXPECT_TRUE(scratch->read(installed_name) == driver) << "VELTRO.ADV differs from the driver";
}

}  // namespace
