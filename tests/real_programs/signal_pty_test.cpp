// The real midi_select on a pseudo-terminal of the test's own, ended by signals: every signal
// whose default action ends a process (found out by sending it to a plain process) must give
// the terminal back and end the program with it; every other signal must leave the program
// running on its terminal, as must a signal that was ignored when the program started. And a
// terminal that nobody reads must not hold the program when SIGTERM, SIGHUP or SIGINT comes,
// nor a terminal that goes away.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hostile_fixture.h"
#include "pty_child.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// What the default action of a signal does to a process without handlers (a sleep).
enum class default_action { ends, stops, nothing };

default_action default_action_of(int signal_number) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  char sleep_program[] = "sleep", forever[] = "1000";
  char* argv[] = {sleep_program, forever, nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "sleep", nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return default_action::nothing;
  kill(pid, signal_number);
  default_action action = default_action::nothing;
  // A signal that ends or stops a process does so at once; one second is long past that.
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    const pid_t changed = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (changed == pid && WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
      return default_action::ends;
    if (changed == pid && WIFSTOPPED(status)) {
      action = default_action::stops;
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  kill(pid, SIGKILL);
  kill(pid, SIGCONT);
  waitpid(pid, nullptr, 0);
  return action;
}

std::string signal_name(int signal_number) {
  if (signal_number >= SIGRTMIN && signal_number <= SIGRTMAX)
    return "RTMIN_" + std::to_string(signal_number - SIGRTMIN);
  return sigabbrev_np(signal_number);
}

std::string signal_case_name(const testing::TestParamInfo<int>& param) {
  return signal_name(param.param);
}

// The termios fields a program changes for raw input and output.
bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// midi_select on a pseudo-terminal of 80x25 that this test holds both ends of, as under a
// terminal emulator.
class midi_on_pty {
 public:
  // full_output: the terminal's output is filled up before the program starts, and nobody
  // reads it. ignored: a signal the program starts with ignored, or 0. read_only_input: standard
  // input is the terminal opened for reading only, as after prog </dev/tty1 >/dev/tty1.
  midi_on_pty(const std::string& directory, bool full_output, int ignored = 0,
              bool read_only_input = false)
      : pty_(25, 80) {
    if (!pty_.opened()) return;
    tcgetattr(pty_.terminal(), &modes_before_);
    if (full_output) fill_output();
    const auto in_child = [=] {
      if (read_only_input) {
        const int input = open(ttyname(1), O_RDONLY);
        if (input < 0 || dup2(input, 0) != 0) _exit(126);
      }
      const rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      if (ignored) signal(ignored, SIG_IGN);
    };
    pty_.start(MIDI_SELECT_PROGRAM, {.directory = directory,
                                     .environment = {"TERM=xterm-256color", "LC_ALL=C.UTF-8",
                                                     "ASAN_OPTIONS=detect_leaks=0"},
                                     .hold_terminal = true,
                                     .in_child = in_child});
  }

  bool started() const { return pty_.started(); }
  pid_t pid() const { return pty_.pid(); }
  const termios& modes_before() const { return modes_before_; }
  termios modes_now() const {
    termios modes;
    tcgetattr(pty_.terminal(), &modes);
    return modes;
  }
  int terminal_flags() const { return fcntl(pty_.terminal(), F_GETFL); }
  const std::string& output() const { return pty_.output(); }

  // Reads the terminal's output until it holds text; false after the patience.
  bool read_until(const std::string& text) {
    if (!pty_.read_until(text, seen_, hostile::patience)) return false;
    seen_ = pty_.output().size();
    return true;
  }
  // Output from the last text read_until found on.
  std::string output_since() const { return pty_.output().substr(seen_); }
  // A reader that comes back: reads what the terminal still holds.
  void read_the_rest() {
    while (!pty_.read_some(200).empty()) {
    }
  }

  // The terminal goes away, as when its window is closed: the other side of it is closed.
  void hang_up() { pty_.hang_up(); }

  void type(const std::string& bytes) {
    if (!pty_.type(bytes)) ADD_FAILURE() << "could not type";
  }

  // Waits for the program's end, reading its output unless nobody reads it; the wait status,
  // or -1 when it has not ended within the patience.
  int wait_for_end(bool read_output = true) {
    return pty_.wait_for_end(hostile::patience, read_output) ? pty_.wait_status() : -1;
  }

  // Whether the program is blocked writing to its terminal: the system call it waits in.
  bool blocked_in_write() const {
    std::ifstream syscall("/proc/" + std::to_string(pty_.pid()) + "/syscall");
    long number = -1;
    syscall >> number;
    return number == SYS_write;
  }

 private:
  // Fills the terminal's output queues through a description of its own, which alone is
  // non-blocking: until they take nothing more, even after the system has moved what they hold
  // on towards the reader's side. Untranslated, as the program writes: output translation
  // leaves room that a raw write still finds.
  void fill_output() {
    termios untranslated = modes_before_;
    untranslated.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(pty_.terminal(), TCSANOW, &untranslated);
    const int fd = open(ptsname(pty_.master()), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    const std::string block(4096, 'x');
    for (bool took = true; took;) {
      took = false;
      while (write(fd, block.data(), block.size()) > 0)
        took = true;
      std::this_thread::sleep_for(50ms);
    }
    close(fd);
    tcsetattr(pty_.terminal(), TCSANOW, &modes_before_);
  }

  pty_child pty_;
  termios modes_before_{};
  size_t seen_ = 0;
};

const char menu_caption[] = "Midi Drivers Available";
const char show_cursor[] = "\x1b[?25h";  // xterm-256color's cnorm ends with it

class SignalOnPty : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    tree.write("SAMPLE.ADD", "Sample synthesizer\r\n");
    tree.write("SAMPLE.ADV", "the driver");
  }
  hostile::fixture_tree tree;
};

TEST_P(SignalOnPty, EndsWithTheTerminalGivenBackOrLeavesTheProgramRunning) {
  const int signal_number = GetParam();
  const default_action action = default_action_of(signal_number);
  midi_on_pty run(tree.work(), false);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.read_until(menu_caption)) << run.output();
  kill(run.pid(), signal_number);
  if (action == default_action::ends) {
    const int status = run.wait_for_end();
    ASSERT_NE(status, -1) << "did not end";
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal_number) << "the shell reports 128 + n";
    EXPECT_TRUE(same_modes(run.modes_now(), run.modes_before())) << "the modes given back";
    EXPECT_NE(run.output_since().find(show_cursor), std::string::npos) << "the cursor shown";
  } else {
    // Still there, still raw: a lone ESC cancels the demo as usual.
    run.type("\x1b");
    const int status = run.wait_for_end();
    ASSERT_NE(status, -1) << "did not end after ESC";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(same_modes(run.modes_now(), run.modes_before()));
  }
}

// Every signal but SIGKILL and SIGSTOP, which no program can catch, and those the C library
// keeps for itself (below SIGRTMIN), which no one else sends.
std::vector<int> every_signal() {
  std::vector<int> numbers;
  for (int n = 1; n <= SIGRTMAX; ++n)
    if (n != SIGKILL && n != SIGSTOP && (n < 32 || n >= SIGRTMIN)) numbers.push_back(n);
  return numbers;
}

INSTANTIATE_TEST_SUITE_P(EverySignal, SignalOnPty, testing::ValuesIn(every_signal()),
                         signal_case_name);

// The give-back goes to the output: standard input, the same terminal, may not take writes.
TEST_F(SignalOnPty, GivesTheTerminalBackWhereStandardInputIsOnlyForReading) {
  midi_on_pty run(tree.work(), false, 0, true);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.read_until(menu_caption)) << run.output();
  kill(run.pid(), SIGTERM);
  const int status = run.wait_for_end();
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_TRUE(same_modes(run.modes_now(), run.modes_before())) << "the modes given back";
  EXPECT_NE(run.output_since().find(show_cursor), std::string::npos) << "the cursor shown";
}

TEST_F(SignalOnPty, ASignalIgnoredAtTheStartStaysIgnored) {
  for (int signal_number : {SIGUSR1, SIGHUP, SIGALRM}) {
    SCOPED_TRACE(signal_name(signal_number));
    midi_on_pty run(tree.work(), false, signal_number);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.read_until(menu_caption)) << run.output();
    kill(run.pid(), signal_number);
    run.type("\x1b");
    const int status = run.wait_for_end();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

// The terminal goes away at the menu. Its hangup ends the program as SIGHUP ends it, nothing
// written; where SIGHUP was ignored at the start (nohup), no one is left to answer, so the
// program takes it as ESC and ends as after ESC, the demo cancelled. It never waits on.
TEST_F(SignalOnPty, ATerminalThatGoesAwayEndsTheProgram) {
  const struct {
    int ignored;
    bool by_hangup;
    const char* batch_file;  // MIDISEL.BAT afterwards; null: not there
  } cases[] = {{0, true, nullptr}, {SIGHUP, false, "CLS\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ignored ? "SIGHUP ignored" : "SIGHUP as it comes");
    hostile::fixture_tree drivers;
    drivers.write("SAMPLE.ADD", "Sample synthesizer\r\n");
    drivers.write("SAMPLE.ADV", "the driver");
    midi_on_pty run(drivers.work(), false, c.ignored);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.read_until(menu_caption)) << run.output();
    run.hang_up();
    const int status = run.wait_for_end(false);
    ASSERT_NE(status, -1) << "still waiting on a terminal that is gone";
    if (c.by_hangup) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_EQ(WTERMSIG(status), SIGHUP);
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    if (c.batch_file)
      EXPECT_EQ(drivers.read("MIDISEL.BAT"), c.batch_file);
    else
      EXPECT_FALSE(drivers.exists("MIDISEL.BAT"));
    EXPECT_FALSE(drivers.exists("VELTRO.ADV"));
  }
}

class BlockedTerminal : public SignalOnPty {};

// The program's first screen finds the terminal's output full and nobody reading it: the
// program waits in its write. The signal must still end it, the terminal's modes given back
// and its output left blocking, as the shell expects it. A reader that comes back then finds
// the whole restore at the end of the stream, after a CAN that ends whatever sequence the
// screen was cut off in: attributes reset, character set and autowrap back, cursor shown, and
// the shell's line below the screen.
TEST_P(BlockedTerminal, CannotHoldTheProgram) {
  if (!std::ifstream("/proc/self/syscall").good())
    GTEST_SKIP() << "the system does not show a process's system call";
  const int signal_number = GetParam();
  midi_on_pty run(tree.work(), true);
  ASSERT_TRUE(run.started());
  const auto deadline = std::chrono::steady_clock::now() + hostile::patience;
  while (!run.blocked_in_write() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(run.blocked_in_write()) << "the program never wrote to its full terminal";
  kill(run.pid(), signal_number);
  const int status = run.wait_for_end(false);
  ASSERT_NE(status, -1) << "the blocked terminal held the program";
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), signal_number);
  EXPECT_TRUE(same_modes(run.modes_now(), run.modes_before())) << "the modes given back";
  EXPECT_FALSE(run.terminal_flags() & O_NONBLOCK) << "the output left non-blocking";
  run.read_the_rest();
  const std::string& stream = run.output();
  const size_t cancel = stream.rfind('\x18');
  ASSERT_NE(cancel, std::string::npos) << "no restore at the stream's end";
  const std::string restore = stream.substr(cancel);
  // xterm-256color's sgr0 and cnorm. Its sgr0 selects the ASCII set, rmacs' bytes: rmacs does
  // not go apart. Its margins were never turned off (it waits to wrap), so there are none to
  // turn back on.
  for (const char* part : {"\x1b(B\x1b[m", "\x1b[?12l\x1b[?25h"})
    EXPECT_NE(restore.find(part), std::string::npos) << testing::PrintToString(std::string(part));
  EXPECT_EQ(stream.find("\x1b[?7l"), std::string::npos) << "margins turned off";
  const size_t ascii_set = restore.find("\x1b(B");
  EXPECT_EQ(restore.find("\x1b(B", ascii_set + 1), std::string::npos) << "rmacs beside sgr0";
  // The screen that went out in part fills the terminal: the shell gets the line below it.
  const std::string shell_line = std::string(show_cursor) + "\x1b[25;1H\r\n";
  ASSERT_GE(restore.size(), shell_line.size());
  EXPECT_EQ(restore.substr(restore.size() - shell_line.size()), shell_line)
      << "the stream ends with the restore";
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, BlockedTerminal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         signal_case_name);

}  // namespace
