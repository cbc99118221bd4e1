// Runs a menu program in a pseudo-terminal of 80 columns and ROWS rows and measures what it sends
// and how fast: bytes of the first paint, per key press that moves the bar, per key press that
// scrolls, the time from a lone ESC to the program's end, the time to the first paint, and the
// program's own peak memory (VmHWM read when the kernel stops it on its way out, so the figure is
// the program's and not the fork's).
//
//   terminal_bench NAME DIRECTORY MOVES SCROLLS ROWS -- PROGRAM [ARGUMENTS...]
//
// MOVES Down keys that only move the bar, then SCROLLS Down keys that scroll the list, then
// ESC. Prints one line: name, figures.

#include <errno.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int quiet_ms = 250;  // no output for this long: the program waits for a key
// Nothing at all for this long: the program is taken to show nothing. Generous, for a scan of
// a large directory before the first paint.
constexpr int silent_ms = 120000;

double milliseconds(clock_type::time_point from, clock_type::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct child_state {
  pid_t pid = -1;
  bool exited = false;
  int status = 0;
  long peak_kib = -1;
  clock_type::time_point exit_time;
};

long read_peak_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return atol(line.c_str() + 6);
  return -1;
}

// Handles the traced child's stops: its way out (peak memory read there), signals (passed on).
void check_child(child_state* child) {
  while (!child->exited) {
    int status = 0;
    const pid_t got = waitpid(child->pid, &status, WNOHANG | __WALL);
    if (got <= 0) return;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      child->exited = true;
      child->status = status;
      return;
    }
    if (!WIFSTOPPED(status)) continue;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      child->exit_time = clock_type::now();
      child->peak_kib = read_peak_kib(child->pid);
      ptrace(PTRACE_CONT, child->pid, nullptr, nullptr);
    } else {
      const int signal_number = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
      ptrace(PTRACE_CONT, child->pid, nullptr, reinterpret_cast<void*>(long(signal_number)));
    }
  }
}

// Reads until the program has been quiet for quiet_ms (or has ended); returns the bytes read
// and when the last one came.
long read_until_quiet(int master, child_state* child, clock_type::time_point* last_byte) {
  long total = 0;
  char buffer[65536];
  for (;;) {
    pollfd ready = {master, POLLIN, 0};
    const int count = poll(&ready, 1, 1);  // short, so the end is seen when it comes
    check_child(child);
    if (count > 0) {
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got > 0) {
        total += got;
        *last_byte = clock_type::now();
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      return total;  // the terminal's other side is closed
    }
    if (child->exited) return total;
    if (total > 0 && milliseconds(*last_byte, clock_type::now()) >= quiet_ms) return total;
    if (total == 0 && milliseconds(*last_byte, clock_type::now()) >= silent_ms) return total;
  }
}

void send(int master, const char* bytes) {
  const ssize_t written = write(master, bytes, strlen(bytes));
  (void)written;
}

double average(const std::vector<long>& values) {
  double sum = 0;
  for (long value : values)
    sum += static_cast<double>(value);
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

long largest(const std::vector<long>& values) {
  long most = 0;
  for (long value : values)
    most = value > most ? value : most;
  return most;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 8 || strcmp(argv[6], "--") != 0) {
    fprintf(stderr, "usage: %s NAME DIRECTORY MOVES SCROLLS ROWS -- PROGRAM [ARGUMENTS...]\n",
            argv[0]);
    return 2;
  }
  const char* name = argv[1];
  const char* directory = argv[2];
  const int moves = atoi(argv[3]), scrolls = atoi(argv[4]), rows = atoi(argv[5]);
  char** program = argv + 7;

  winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = 80;
  int master = -1;
  const clock_type::time_point start = clock_type::now();
  child_state child;
  child.pid = forkpty(&master, nullptr, nullptr, &size);
  if (child.pid < 0) {
    perror("forkpty");
    return 1;
  }
  if (child.pid == 0) {
    if (chdir(directory) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execvp(program[0], program);
    _exit(127);
  }
  int status = 0;
  waitpid(child.pid, &status, 0);  // stopped at the exec
  if (!WIFSTOPPED(status)) {
    fprintf(stderr, "%s: %s did not start\n", name, program[0]);
    return 1;
  }
  ptrace(PTRACE_SETOPTIONS, child.pid, nullptr, reinterpret_cast<void*>(long(PTRACE_O_TRACEEXIT)));
  ptrace(PTRACE_CONT, child.pid, nullptr, nullptr);

  clock_type::time_point last_byte = start;
  const long first_paint = read_until_quiet(master, &child, &last_byte);
  const double first_paint_ms = milliseconds(start, last_byte);

  std::vector<long> move_bytes, scroll_bytes;
  for (int i = 0; i < moves + scrolls; ++i) {
    send(master, "\x1bOB");  // Down, as a terminal in keypad mode sends it (both programs read it)
    const long bytes = read_until_quiet(master, &child, &last_byte);
    (i < moves ? move_bytes : scroll_bytes).push_back(bytes);
  }

  const clock_type::time_point escape_sent = clock_type::now();
  send(master, "\x1b");
  while (!child.exited)
    read_until_quiet(master, &child, &last_byte);  // it looks for the end as it reads
  const double escape_ms = milliseconds(escape_sent, child.exit_time);
  close(master);

  printf(
      "%-18s first paint %5ld bytes %6.1f ms | bar move %4.0f bytes (max %ld) | scroll %4.0f "
      "bytes (max %ld) | ESC to exit %7.1f ms | peak memory %5ld KiB | status %d\n",
      name, first_paint, first_paint_ms, average(move_bytes), largest(move_bytes),
      average(scroll_bytes), largest(scroll_bytes), escape_ms, child.peak_kib,
      WIFEXITED(child.status) ? WEXITSTATUS(child.status) : 128 + WTERMSIG(child.status));
  return 0;
}
