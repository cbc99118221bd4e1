// The real midi_select as a job of an interactive shell with job control (sh and bash) in tmux:
// stopped (by the terminal's suspend key or by a signal from elsewhere), continued in the
// background with bg, brought back with fg, then ended with ESC.
// While it runs in the background it must leave the terminal to the shell (no modes set, no
// screen drawn, nothing read, so no stop for reading); back in the foreground it takes the
// terminal again and draws its whole screen.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "hostile_fixture.h"
#include "scratch_directory.h"
#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using tmux_test::pane_screen;
using tmux_test::tmux_session;

struct shell_case {
  const char* name;
  const char* command;  // an interactive shell with job control
};

std::ostream& operator<<(std::ostream& out, const shell_case& shell) {
  return out << shell.name;
}

const shell_case shells[] = {
    {"sh", "sh -i"},
    {"bash", "bash --norc --noprofile -i"},
};

// How the job is stopped: the user's Ctrl-Z at the menu, or SIGTSTP sent by another process.
enum class stop_by { suspend_key, signal };

std::ostream& operator<<(std::ostream& out, stop_by how) {
  return out << (how == stop_by::suspend_key ? "CtrlZ" : "Signal");
}

const char prompt[] = "shell> ";

// The process named name among the descendants of pid, or -1.
int descendant_named(int pid, const std::string& name) {
  std::istringstream children(test_support::read_bytes("/proc/" + std::to_string(pid) + "/task/" +
                                                       std::to_string(pid) + "/children"));
  for (int child; children >> child;) {
    if (test_support::read_bytes("/proc/" + std::to_string(child) + "/comm") == name + "\n")
      return child;
    if (const int found = descendant_named(child, name); found > 0) return found;
  }
  return -1;
}

// The state letter of /proc/<pid>/stat: 'T' when stopped.
char state_of(int pid) {
  const std::string stat = test_support::read_bytes("/proc/" + std::to_string(pid) + "/stat");
  const size_t end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() ? '?' : stat[end + 2];
}

// Lines edited, keys echoed: the modes the shell reads its commands in (sh, which has no line
// editor of its own).
bool shell_modes(const std::string& modes) {
  const std::set<std::string> set = tmux_test::set_modes(modes);
  return set.count("icanon") && set.count("echo") && set.count("icrnl");
}

class JobControl : public testing::TestWithParam<std::tuple<shell_case, stop_by>> {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    tree.write("SAMPLE.ADD", "Sample synthesizer\r\n");
    tree.write("SAMPLE.ADV", "the driver");
  }

  // Types a command line and waits for what it prints.
  static bool run_command(tmux_session& terminal, const std::string& line,
                          const std::string& printed) {
    terminal.send_text(line);
    terminal.send_keys({"Enter"});
    return terminal.wait_for_text(printed, hostile::patience);
  }

  hostile::fixture_tree tree;
};

TEST_P(JobControl, StopBackgroundForegroundEscape) {
  const auto& [shell, stop] = GetParam();
  const bool line_editor = std::string(shell.name) == "bash";  // sets modes of its own
  tmux_session terminal("env PS1='shell> ' " + std::string(shell.command), tree.work(), 80, 25,
                        {"ENV=/dev/null"});
  ASSERT_TRUE(terminal.wait_for_text(prompt, hostile::patience)) << terminal.capture().text();
  ASSERT_TRUE(run_command(terminal, tmux_test::quoted(MIDI_SELECT_PROGRAM), "Drivers Available"));
  const pane_screen menu = terminal.capture();
  const int program =
      descendant_named(atoi(terminal.pane_format("#{pane_pid}").c_str()), "midi_select");
  ASSERT_GT(program, 0);

  // Stopped: the shell has its terminal back.
  if (stop == stop_by::suspend_key)
    terminal.send_keys({"C-z"});
  else
    kill(program, SIGTSTP);
  ASSERT_TRUE(terminal.wait_for_text("Stopped", hostile::patience)) << terminal.capture().text();
  ASSERT_TRUE(run_command(terminal, "echo stopped-$((40+2))", "stopped-42"))
      << terminal.capture().text();

  // In the background: it runs, and leaves the terminal alone.
  ASSERT_TRUE(run_command(terminal, "bg; echo background-$((40+2))", "background-42"))
      << terminal.capture().text();
  ASSERT_TRUE(run_command(terminal, "echo typed-$((40+2))", "typed-42"))
      << "the shell lost its terminal:\n"
      << terminal.capture().text() << terminal.terminal_modes_now();
  EXPECT_NE(state_of(program), 'T') << "stopped for touching the terminal from the background";
  EXPECT_TRUE(terminal.capture().contains("stopped-42")) << "drawn over the shell";
  if (!line_editor) {
    EXPECT_TRUE(shell_modes(terminal.terminal_modes_now())) << terminal.terminal_modes_now();
  }

  // In the foreground again: the whole screen as it was, and the keys its own.
  terminal.send_text("fg");
  terminal.send_keys({"Enter"});
  EXPECT_TRUE(terminal.wait_for([&](const pane_screen& now) { return now.dump() == menu.dump(); },
                                hostile::patience))
      << "expected:\n"
      << menu.dump() << "got:\n"
      << terminal.capture().dump();
  EXPECT_FALSE(shell_modes(terminal.terminal_modes_now())) << "not raw again";

  terminal.send_keys({"Escape"});
  ASSERT_TRUE(terminal.wait_for(
      [](const pane_screen& now) { return now.row_text(1).rfind(prompt, 0) == 0; },
      hostile::patience))
      << "no prompt after the cleared screen:\n"
      << terminal.capture().text();
  ASSERT_TRUE(run_command(terminal, "echo status-$?", "status-0")) << terminal.capture().text();
  EXPECT_EQ(tree.read("MIDISEL.BAT"), "CLS\r\n");
  if (!line_editor) {
    EXPECT_TRUE(shell_modes(terminal.terminal_modes_now()));
  }
}

INSTANTIATE_TEST_SUITE_P(Shells, JobControl,
                         testing::Combine(testing::ValuesIn(shells),
                                          testing::Values(stop_by::suspend_key, stop_by::signal)),
                         [](const testing::TestParamInfo<std::tuple<shell_case, stop_by>>& param) {
                           std::ostringstream name;
                           name << std::get<0>(param.param) << std::get<1>(param.param);
                           return name.str();
                         });

}  // namespace
