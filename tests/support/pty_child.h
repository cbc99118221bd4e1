#pragma once
// A pseudo-terminal that a test holds, and a program on it as under a terminal emulator: a
// session leader whose controlling terminal, and standard input, output and error, it is. The
// test types on the other side and reads what the program writes, as the terminal would.
//
//   pty_child run(25, 80);
//   ASSERT_TRUE(run.start(MIDI_SELECT_PROGRAM, {.directory = work,
//                                               .environment = {"TERM=xterm-256color"}}));
//   run.type("\x1b");
//   while (!run.ended()) terminal.feed(run.read_some(20));

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct pty_setup {
  std::string directory{};                 // the program's working directory; empty: the test's
  std::vector<std::string> environment{};  // NAME=value, added to the test's own environment
  // The test keeps the terminal's side open too, to read its modes and flags: the output then
  // does not end when the program does.
  bool hold_terminal = false;
  // Runs in the child once the terminal is its own, before the program starts: what a case
  // changes there (an ignored signal, a limit, another standard input).
  std::function<void()> in_child{};
};

class pty_child {
 public:
  // A pseudo-terminal of rows x columns; 0 x 0: one that reports no size, as a serial line.
  pty_child(int rows, int columns);
  pty_child(pty_child&& other) noexcept;
  pty_child(const pty_child&) = delete;
  pty_child& operator=(const pty_child&) = delete;
  // A program still running is killed; both sides are closed.
  ~pty_child();

  bool opened() const { return master_ >= 0 || terminal_ >= 0; }
  int master() const { return master_; }
  // The terminal's side: -1 once a program runs on it, unless held.
  int terminal() const { return terminal_; }

  // Starts program (its own argv[0]) on the terminal; false when it could not fork.
  bool start(const char* program, const pty_setup& setup = {});
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Types bytes as the terminal's keyboard would; false when not all of them went.
  bool type(const std::string& bytes);
  // What the program wrote within timeout_ms (one read's worth; empty when nothing came), also
  // kept in output(). Once the terminal's side is closed everywhere, output_ended().
  std::string read_some(int timeout_ms);
  bool output_ended() const { return output_ended_; }
  const std::string& output() const { return output_; }
  // Reads until the output holds text from offset from on, or the timeout; whether it does.
  bool read_until(const std::string& text, size_t from, std::chrono::milliseconds timeout);
  // The terminal goes away, as when its window is closed: this side of it is closed.
  void hang_up();

  // Whether the program has ended (looked at now, without waiting).
  bool ended();
  // Waits for the program's end, reading its output meanwhile (and what is left of it after)
  // unless read_output is false, as when nobody reads the terminal; whether the end came.
  bool wait_for_end(std::chrono::milliseconds timeout, bool read_output = true);
  int wait_status() const { return status_; }
  // The exit status, or 128 plus the signal that ended it, as a shell shows it.
  int exit_code() const;

 private:
  int master_ = -1, terminal_ = -1;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false, output_ended_ = false;
  std::string output_;
};
