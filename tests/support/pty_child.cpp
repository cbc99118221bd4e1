/*
 * Opens a pseudo-terminal pair, forks a program onto one side and drives it from the other. Bytes
 * read from master_ gather in output_, which read_until searches, and a failed or empty read is
 * what marks the end of output. The program's exit is noticed separately, by polling waitpid, and
 * status_ keeps the result for exit_code. A start that succeeded is not repeated on the same
 * object.
 */
#include "pty_child.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <utility>

pty_child::pty_child(int rows, int columns) {
  winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (openpty(&master_, &terminal_, nullptr, nullptr, &size) != 0) master_ = terminal_ = -1;
}

// The source is left with -1 for both descriptors and the pid, so its destructor neither closes
// nor kills what this object now owns.
pty_child::pty_child(pty_child&& other) noexcept
    : master_(std::exchange(other.master_, -1)),
      terminal_(std::exchange(other.terminal_, -1)),
      pid_(std::exchange(other.pid_, -1)),
      status_(other.status_),
      ended_(other.ended_),
      output_ended_(other.output_ended_),
      output_(std::move(other.output_)) {}

pty_child::~pty_child() {
  // Once ended() has reaped the child, its pid may belong to another process, so only an unreaped
  // child is killed. The waitpid then leaves no zombie.
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {master_, terminal_})
    if (fd >= 0) close(fd);
}

namespace {

// The terminal as the child's controlling terminal and standard streams, as login_tty makes it.
void take_terminal(int terminal) {
  // A new session comes first, because only a session leader without a controlling terminal can
  // acquire one through TIOCSCTTY.
  setsid();
  ioctl(terminal, TIOCSCTTY, 0);
  for (int fd = 0; fd < 3; ++fd)
    dup2(terminal, fd);
  // A descriptor of 0 to 2 is itself one of the standard streams and has to stay open.
  if (terminal > 2) close(terminal);
}

void add_environment(const std::vector<std::string>& settings) {
  for (const std::string& setting : settings) {
    // The first '=' splits the setting, so "A=b=c" gives A the value "b=c".
    const size_t equals = setting.find('=');
    setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
}

}  // namespace

bool pty_child::start(const char* program, const pty_setup& setup) {
  if (!opened() || started()) return false;
  pid_ = fork();
  if (pid_ == 0) {
    close(master_);  // the terminal's other side is the test's alone: its close hangs up
    take_terminal(terminal_);
    if (!setup.directory.empty() && chdir(setup.directory.c_str()) != 0) _exit(126);
    add_environment(setup.environment);
    if (setup.in_child) setup.in_child();
    execl(program, program, static_cast<char*>(nullptr));
    // Reached only when execl failed. _exit skips the exit handlers and stdio buffers that fork
    // copied from the test.
    _exit(127);
  }
  if (!setup.hold_terminal) {
    close(terminal_);
    terminal_ = -1;
  }
  return pid_ > 0;
}

bool pty_child::type(const std::string& bytes) {
  return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

std::string pty_child::read_some(int timeout_ms) {
  if (output_ended_ || master_ < 0) return {};
  pollfd ready = {master_, POLLIN, 0};
  // A timeout returns empty without setting output_ended_, so an empty result alone does not mean
  // that the output is over.
  if (poll(&ready, 1, timeout_ms) <= 0) return {};
  char bytes[4096];
  const ssize_t got = read(master_, bytes, sizeof bytes);
  if (got <= 0) {
    output_ended_ = true;  // EIO once nobody holds the terminal's side
    return {};
  }
  output_.append(bytes, static_cast<size_t>(got));
  return std::string(bytes, static_cast<size_t>(got));
}

bool pty_child::read_until(const std::string& text, size_t from,
                           std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The search precedes the deadline check, so text already in output_ is found even with a zero
  // timeout.
  while (output_.find(text, from) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline || output_ended_) return false;
    read_some(20);
  }
  return true;
}

void pty_child::hang_up() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

bool pty_child::ended() {
  // ended_ latches because a child can be reaped only once; later calls answer from it and leave
  // status_ alone.
  if (!ended_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return ended_;
}

bool pty_child::wait_for_end(std::chrono::milliseconds timeout, bool read_output) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ended()) {
      // Output written just before the exit can still be waiting in the terminal, so it is drained
      // until a read brings nothing.
      while (read_output && !read_some(0).empty()) {
      }
      return true;
    }
    if (read_output)
      read_some(20);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int pty_child::exit_code() const {
  // Signal 9 gives 137. The value means something only after ended() has returned true, as status_
  // starts at 0.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}
