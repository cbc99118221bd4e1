// The real midi_select on a real terminal (tmux), with the batch file failing from outside the
// process: through a preloaded shim, through strace's fault injection, and, as root, through a
// read-only mount. The dialog must come up over the screen, 'R' must go on, ESC must end the
// program with its own status and leave the terminal usable with the message standing.

#include <errno.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "exit_status.h"
#include "mount_skip.h"
#include "pane_check.h"
#include "prompt_screen.h"
#include "scratch_directory.h"
#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using tmux_test::pane_screen;
using tmux_test::tmux_session;

const char batch_name[] = "MIDISEL.BAT";
const char batch_text[] = "VELTRO 64>NUL\r\nPART3\r\n";
const char driver_bytes[] = "\x01\x02 a small driver \xFE\xFF";

using test_support::read_bytes;
using tmux_test::quoted;

int line_count(const std::filesystem::path& path) {
  const std::string text = read_bytes(path);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The dialog's rectangle, cell by cell: character (code page 437) and attribute.
::testing::AssertionResult dialog_shown(const pane_screen& pane) {
  const prompt_test::screen expected = prompt_test::dialog_over(
      prompt_test::screen(screen_cell_count, screen_cell{' ', text_attribute(light_grey, black)}));
  return pane_check::shows_cells(pane, expected, 15, 10, 66, 16);
}

// The title screen around the dialog: the banner on row 1, white on blue.
::testing::AssertionResult title_screen_around(const pane_screen& pane) {
  const std::string banner = "VELTRO/KARNEF Demo Disk";
  const int first = 40 - int(banner.size()) / 2;
  if (pane.row_text(1).find(banner) == std::string::npos ||
      pane.at(first, 1).attribute != text_attribute(white, blue) ||
      pane.at(14, 10).attribute != text_attribute(white, blue))
    return ::testing::AssertionFailure() << "no title screen around the dialog:\n" << pane.dump();
  return ::testing::AssertionSuccess();
}

// After a terminate: the message alone at the top left, white on black, the cursor shown, and
// the terminal back in its normal modes.
void expect_terminated_terminal(tmux_session& terminal) {
  const pane_screen pane = terminal.capture();
  EXPECT_EQ(pane.row_text(1).rfind("Installation terminated!", 0), 0u) << pane.dump();
  EXPECT_EQ(pane.at(1, 1).attribute, text_attribute(white, black)) << pane.dump();
  for (int row = 2; row <= 25; ++row)
    EXPECT_EQ(pane.row_text(row).find_first_not_of(' '), std::string::npos)
        << "row " << row << ":\n"
        << pane.dump();
  EXPECT_EQ(terminal.pane_format("#{cursor_flag}"), "1");
  pane_check::expect_shell_modes(terminal);
}

bool command_works(const std::string& command) {
  return system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A fresh directory with one driver, SAMPLE.ADV, described by SAMPLE.ADD.
class PromptOnTheTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    scratch.emplace("prompt_terminal");
    fixture = scratch->path();
    std::ofstream(fixture / "SAMPLE.ADD", std::ios::binary) << "Sample synthesizer\r\n";
    std::ofstream(fixture / "SAMPLE.ADV", std::ios::binary) << driver_bytes;
  }

  void TearDown() override {
    if (!mounted.empty()) umount2(mounted.c_str(), MNT_DETACH);
  }

  // The program with settings for itself only (not for the harness's shell). A sanitizer
  // build must accept the shim ahead of its own runtime; its leak check cannot run under strace.
  std::string program(const std::string& settings = "",
                      const char* sanitizer = "verify_asan_link_order=0") const {
    return std::string("env ASAN_OPTIONS=") + sanitizer + " " + settings + " " +
           quoted(MIDI_SELECT_PROGRAM);
  }

  std::string shim_settings(int failures) const {
    return "LD_PRELOAD=" + quoted(OPEN_FAULT_SHIM) + " PROMPT_FAULT_NAME=" + batch_name +
           " PROMPT_FAULT_TIMES=" + std::to_string(failures) +
           " PROMPT_FAULT_LOG=" + quoted((fixture / "faults.log").string());
  }

  // Chooses the driver; the copy goes through, the batch file's create fails.
  void choose_driver_until_the_dialog(tmux_session& terminal) {
    ASSERT_TRUE(terminal.wait_for_text("Sample synthesizer")) << terminal.capture().dump();
    terminal.send_keys({"Enter"});
    ASSERT_TRUE(
        terminal.wait_for([](const pane_screen& pane) { return bool(dialog_shown(pane)); }, 10s))
        << dialog_shown(terminal.capture()).message();
    const pane_screen pane = terminal.capture();
    EXPECT_TRUE(title_screen_around(pane));
    EXPECT_EQ(read_bytes(fixture / "VELTRO.ADV"), driver_bytes) << "the copy comes first";
    // The hidden cursor on the message's first character, where a screen reader reads.
    EXPECT_TRUE(pane_check::cursor_comes_to(terminal, 28, 10));
  }

  // ESC at the dialog: the program ends with its own status, no batch file written, the
  // terminal given back with the message standing.
  void escape_terminates_without_the_batch_file(tmux_session& terminal) {
    terminal.send_keys({"Escape"});
    ASSERT_TRUE(terminal.wait_for_exit(10s)) << terminal.capture().dump();
    EXPECT_EQ(terminal.exit_status(), exit_terminated);
    EXPECT_FALSE(std::filesystem::exists(fixture / batch_name));
    expect_terminated_terminal(terminal);
  }

  bool wait_for_lines(const std::filesystem::path& log, int lines) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (line_count(log) < lines) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      usleep(20000);
    }
    return true;
  }

  std::optional<test_support::scratch_directory> scratch;  // made once tmux is known to be there
  std::filesystem::path fixture;
  std::string mounted;
};

}  // namespace

TEST_F(PromptOnTheTerminal, RetryGoesOnAndWritesTheBatchFile) {
  tmux_session terminal(program(shim_settings(1)), fixture.string());
  choose_driver_until_the_dialog(terminal);

  terminal.send_keys({"R"});
  ASSERT_TRUE(terminal.wait_for_exit(10s)) << terminal.capture().dump();
  EXPECT_EQ(terminal.exit_status(), exit_ok);
  EXPECT_EQ(read_bytes(fixture / batch_name), batch_text);
  EXPECT_EQ(line_count(fixture / "faults.log"), 1);
}

// Alt with a character that forms no key, and a terminal's reports and strings, are no ESC: the
// dialog keeps waiting, and 'R' after them goes on.
TEST_F(PromptOnTheTerminal, AltKeysAndTerminalStringsDoNotTerminate) {
  tmux_session terminal(program(shim_settings(1)), fixture.string());
  choose_driver_until_the_dialog(terminal);

  terminal.send_keys({"M-.", "M-/", "M-;", "M-]"});
  terminal.send_bytes("\x1b]11;rgb:0000/0000/0000\x07\x1bP1$r0m\x1b\\\x1b_Gi=1;OK\x1b\\");
  terminal.send_keys({"R"});
  ASSERT_TRUE(terminal.wait_for_exit(10s)) << terminal.capture().dump();
  EXPECT_EQ(terminal.exit_status(), exit_ok);
  EXPECT_EQ(read_bytes(fixture / batch_name), batch_text);
}

TEST_F(PromptOnTheTerminal, EscapeTerminatesWithoutTheBatchFile) {
  tmux_session terminal(program(shim_settings(1000)), fixture.string());
  choose_driver_until_the_dialog(terminal);

  escape_terminates_without_the_batch_file(terminal);
}

// strace fails every open of the batch file: 'R' brings the dialog back, ESC ends the program.
TEST_F(PromptOnTheTerminal, InjectedByStraceRetryAsksAgainAndEscapeTerminates) {
  if (!command_works("strace -o /dev/null -e inject=openat:error=EIO:when=1 -P /dev/null true"))
    GTEST_SKIP() << "strace cannot trace or inject faults here";
  const std::filesystem::path log = fixture / "strace.log";
  const std::string command = "strace -f -qq -o " + quoted(log.string()) +
                              " -e trace=open,openat,creat -e inject=open,openat,creat:error=EIO"
                              " -P " +
                              batch_name + " " + program("", "detect_leaks=0");
  tmux_session terminal(command, fixture.string());
  choose_driver_until_the_dialog(terminal);

  terminal.send_keys({"R"});
  ASSERT_TRUE(wait_for_lines(log, 2)) << read_bytes(log);
  ASSERT_TRUE(terminal.wait_for([](const pane_screen& pane) { return bool(dialog_shown(pane)); }))
      << terminal.capture().dump();
  escape_terminates_without_the_batch_file(terminal);
}

// As root: the old batch file bind-mounted read-only onto itself, in a mount namespace of this
// test's own so nothing outlives it. EROFS brings up the dialog, as a write-protected disk
// does; once the mount is writable again, 'R' writes the batch file.
TEST_F(PromptOnTheTerminal, ReadOnlyMountIsRemediedWhileTheDialogWaits) {
  if (geteuid() != 0) GTEST_SKIP() << mount_skip::needs_root;
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << mount_skip::reason();
  const std::string batch = (fixture / batch_name).string();
  std::ofstream(batch, std::ios::binary) << "OLD\r\n";
  ASSERT_EQ(mount(batch.c_str(), batch.c_str(), nullptr, MS_BIND, nullptr), 0) << strerror(errno);
  mounted = batch;
  ASSERT_EQ(mount(nullptr, batch.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
      << strerror(errno);

  tmux_session terminal(program(), fixture.string());
  choose_driver_until_the_dialog(terminal);
  EXPECT_EQ(read_bytes(batch), "OLD\r\n");

  ASSERT_EQ(mount(nullptr, batch.c_str(), nullptr, MS_REMOUNT | MS_BIND, nullptr), 0)
      << strerror(errno);
  terminal.send_keys({"R"});
  ASSERT_TRUE(terminal.wait_for_exit(10s)) << terminal.capture().dump();
  EXPECT_EQ(terminal.exit_status(), exit_ok);
  EXPECT_EQ(read_bytes(batch), batch_text);
}
