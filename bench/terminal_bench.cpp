// Runs a menu program in a pseudo-terminal of 80 columns and ROWS rows and measures what it sends
// and how fast: bytes of the first paint, per key press that moves the bar, per key press that
// scrolls, of the exit after ESC, the time from a lone ESC to the program's end, the time to the
// first paint, and the program's own peak memory (VmHWM read when the kernel stops it on its way
// out, so the figure is the program's and not the fork's).
//
//   terminal_bench [--least] NAME DIRECTORY MOVES SCROLLS ROWS [TERM [WALK [LOCALE]]] -- PROGRAM
//                  [ARGUMENTS...]
//
// MOVES Down keys that only move the bar, then SCROLLS Down keys that scroll the list, each sent
// when the program has gone quiet, then ESC. TERM (default xterm-256color) is the terminal type
// the program is told, and the Down key is that entry's kcud1; LOCALE (default C.UTF-8) its
// LC_ALL. With WALK, the Downs go on one at a time up to WALK in all, and their bytes are
// reported together ("walk"); then a second run gets the WALK Downs typed ahead in one write
// ("ahead"). Prints one line: name, figures. With --least, a second line gives each byte figure
// beside the least bytes the entry needs for the same changes, each replayed in libvterm.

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

#include "least_bytes.h"
#include "screen_replay.h"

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
long read_until_quiet(int master, child_state* child, clock_type::time_point* last_byte,
                      std::string* capture) {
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
        capture->append(buffer, static_cast<size_t>(got));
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

// The terminal entry's Down key, as its terminfo entry has it (tput), or the xterm form.
std::string down_key(const std::string& terminal_type) {
  std::string key;
  const std::string command = "tput -T '" + terminal_type + "' kcud1 2>/dev/null";
  if (FILE* tput = popen(command.c_str(), "r")) {
    char buffer[32];
    const size_t got = fread(buffer, 1, sizeof buffer, tput);
    key.assign(buffer, got);
    pclose(tput);
  }
  return key.empty() ? "\x1bOB" : key;
}

struct run_setup {
  const char* name;
  const char* directory;
  const char* terminal_type;
  const char* locale;
  int rows;
  char** program;
};

struct started_run {
  int master = -1;
  child_state child;
  clock_type::time_point start;
};

bool start_run(const run_setup& setup, started_run* run) {
  winsize size = {};
  size.ws_row = static_cast<unsigned short>(setup.rows);
  size.ws_col = 80;
  run->start = clock_type::now();
  run->child.pid = forkpty(&run->master, nullptr, nullptr, &size);
  if (run->child.pid < 0) {
    perror("forkpty");
    return false;
  }
  if (run->child.pid == 0) {
    if (chdir(setup.directory) != 0) _exit(126);
    setenv("TERM", setup.terminal_type, 1);
    setenv("LC_ALL", setup.locale, 1);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execvp(setup.program[0], setup.program);
    _exit(127);
  }
  int status = 0;
  waitpid(run->child.pid, &status, 0);  // stopped at the exec
  if (!WIFSTOPPED(status)) {
    fprintf(stderr, "%s: %s did not start\n", setup.name, setup.program[0]);
    return false;
  }
  ptrace(PTRACE_SETOPTIONS, run->child.pid, nullptr,
         reinterpret_cast<void*>(long(PTRACE_O_TRACEEXIT)));
  ptrace(PTRACE_CONT, run->child.pid, nullptr, nullptr);
  return true;
}

// Sends ESC and reads until the program has ended; returns the milliseconds to its end, and
// the bytes it sent in *sent.
double end_run(started_run* run, clock_type::time_point* last_byte, std::string* sent) {
  const clock_type::time_point escape_sent = clock_type::now();
  send(run->master, "\x1b");
  while (!run->child.exited)
    read_until_quiet(run->master, &run->child, last_byte, sent);  // it sees the end as it reads
  close(run->master);
  return milliseconds(escape_sent, run->child.exit_time);
}

// A second run: the first paint, then walk Downs in one write; returns the bytes of each.
bool typed_ahead(const run_setup& setup, const std::string& down, int walk,
                 std::string* first_paint, std::string* answer) {
  started_run run;
  if (!start_run(setup, &run)) return false;
  clock_type::time_point last_byte = run.start;
  read_until_quiet(run.master, &run.child, &last_byte, first_paint);
  std::string keys;
  for (int i = 0; i < walk; ++i)
    keys += down;
  send(run.master, keys.c_str());
  read_until_quiet(run.master, &run.child, &last_byte, answer);
  std::string ignored;
  end_run(&run, &last_byte, &ignored);
  return true;
}

// Bytes as text for reading: ESC as \e, other controls and bytes above ASCII in hex.
std::string escaped(const std::string& bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    char text[8];
    if (c == 0x1b) {
      out += "\\e";
    } else if (c < 0x20 || c >= 0x7f) {
      snprintf(text, sizeof text, "\\x%02x", c);
      out += text;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// What the program sent, step by step: the first paint, each key's answer, the exit.
struct recorded_run {
  std::string first_paint;
  std::vector<std::string> keys;
  std::string exit;
  std::string ahead_first_paint, ahead;  // the second run, when there is one
};

// The least bytes for one step and the check that they leave the program's screen there.
struct least_figures {
  const least_bytes::entry& entry;
  screen_replay::model model;
  least_bytes::options how;
  bool all_checked = true;

  long step(const std::string& before, const std::string& program, bool first, bool exit) {
    least_bytes::terminal_state from = screen_replay::state_after(model, before);
    if (first) {
      from.cells_known = from.cursor_known = from.pen_known = false;
      from.autowrap = true;
    }
    const least_bytes::terminal_state to = screen_replay::state_after(model, before + program);
    least_bytes::options options = how;
    options.default_pen_at_end = exit;
    bool found = false;
    const std::string least = least_bytes::least(entry, from, to, options, &found);
    if (getenv("LEAST_DEBUG")) {
      fprintf(stderr, "== step after %zu\nprogram: %s\nleast:   %s\n", before.size(),
              escaped(program).c_str(), escaped(least).c_str());
    }
    std::string why = "no way found";
    if (!found || !screen_replay::same_screen(model, before, program, least, exit, &why)) {
      fprintf(stderr, "least bytes after %zu bytes: not the program's screen (%s)\n", before.size(),
              why.c_str());
      all_checked = false;
      return -1;
    }
    return static_cast<long>(least.size());
  }
};

long total_size(const std::vector<std::string>& parts, size_t from, size_t to) {
  long total = 0;
  for (size_t i = from; i < to && i < parts.size(); ++i)
    total += static_cast<long>(parts[i].size());
  return total;
}

// One figure beside its least: "bytes/least ratio".
void print_figure(const char* label, double bytes, double least) {
  printf(" | %s %.0f/%.0f %.2f", label, bytes, least, least > 0 ? bytes / least : 0.0);
}

void report_least(const run_setup& setup, const recorded_run& run, int moves, int scrolls, int walk,
                  bool utf8) {
  least_bytes::entry entry;
  if (!least_bytes::load_entry(setup.terminal_type, &entry)) return;
  least_figures figures{entry, {setup.rows, 80, utf8, entry.rmam, entry.smam}, {}};
  figures.how.utf8 = utf8;
  std::string before;
  const long first = figures.step(before, run.first_paint, true, false);
  before += run.first_paint;
  std::vector<long> key_least;
  for (const std::string& answer : run.keys) {
    key_least.push_back(figures.step(before, answer, false, false));
    before += answer;
  }
  // Where the program shows a screen of its own on the way out (the menu closed, before the
  // batch file is written) and then clears the terminal, the least goes through that screen:
  // its own least, then the least from it to the cleared terminal.
  const size_t clear = entry.clear.empty() ? std::string::npos : run.exit.rfind(entry.clear);
  long exit = 0;
  if (clear == std::string::npos || clear == 0) {
    exit = figures.step(before, run.exit, false, true);
  } else {
    const std::string shown = run.exit.substr(0, clear);
    // The program's reset of the attributes comes before its clear: the least's does too.
    const long to_shown = figures.step(before, shown, false, true);
    const long to_end = figures.step(before + shown, run.exit.substr(clear), false, true);
    exit = to_shown < 0 || to_end < 0 ? -1 : to_shown + to_end;
  }
  const auto part = [&](size_t from, size_t to) {
    return std::vector<long>(
        key_least.begin() + static_cast<long>(std::min(from, key_least.size())),
        key_least.begin() + static_cast<long>(std::min(to, key_least.size())));
  };
  const std::vector<long> move_least = part(0, size_t(moves));
  const std::vector<long> scroll_least = part(size_t(moves), size_t(moves + scrolls));
  std::vector<long> move_bytes, scroll_bytes;
  for (int i = 0; i < moves + scrolls && i < int(run.keys.size()); ++i)
    (i < moves ? move_bytes : scroll_bytes).push_back(long(run.keys[size_t(i)].size()));
  printf("%-32s bytes/least:", "");
  print_figure("first paint", double(run.first_paint.size()), double(first));
  print_figure("bar move", average(move_bytes), average(move_least));
  print_figure("scroll", average(scroll_bytes), average(scroll_least));
  print_figure("scroll max", double(largest(scroll_bytes)), double(largest(scroll_least)));
  if (walk > 0) {
    const std::vector<long> walk_least = part(0, size_t(walk));
    long walk_total = 0;
    for (long value : walk_least)
      walk_total += value;
    print_figure("walk", double(total_size(run.keys, 0, size_t(walk))), double(walk_total));
    const long ahead = figures.step(run.ahead_first_paint, run.ahead, false, false);
    print_figure("ahead", double(run.ahead.size()), double(ahead));
  }
  print_figure("ESC", double(run.exit.size()), double(exit));
  printf("%s\n", figures.all_checked ? "" : " | NOT CHECKED");
}

}  // namespace

int main(int argc, char** argv) {
  const bool least = argc > 1 && strcmp(argv[1], "--least") == 0;
  if (least) {
    --argc;
    ++argv;
  }
  int dashes = 6;
  while (dashes < argc && strcmp(argv[dashes], "--") != 0)
    ++dashes;
  if (dashes > 9 || dashes + 1 >= argc) {
    fprintf(stderr,
            "usage: %s [--least] NAME DIRECTORY MOVES SCROLLS ROWS [TERM [WALK [LOCALE]]] -- "
            "PROGRAM [ARGUMENTS...]\n",
            argv[0]);
    return 2;
  }
  run_setup setup;
  setup.name = argv[1];
  setup.directory = argv[2];
  const int moves = atoi(argv[3]), scrolls = atoi(argv[4]);
  setup.rows = atoi(argv[5]);
  setup.terminal_type = dashes > 6 ? argv[6] : "xterm-256color";
  const int walk = dashes > 7 ? atoi(argv[7]) : 0;
  setup.locale = dashes > 8 ? argv[8] : "C.UTF-8";
  setup.program = argv + dashes + 1;
  const char* name = setup.name;
  const std::string down = down_key(setup.terminal_type);

  recorded_run recorded;
  started_run run;
  if (!start_run(setup, &run)) return 1;
  clock_type::time_point last_byte = run.start;
  read_until_quiet(run.master, &run.child, &last_byte, &recorded.first_paint);
  const double first_paint_ms = milliseconds(run.start, last_byte);

  std::vector<long> move_bytes, scroll_bytes;
  long walk_bytes = 0;
  const int keys = walk > moves + scrolls ? walk : moves + scrolls;
  for (int i = 0; i < keys; ++i) {
    send(run.master, down.c_str());
    recorded.keys.emplace_back();
    const long bytes = read_until_quiet(run.master, &run.child, &last_byte, &recorded.keys.back());
    if (i < moves) move_bytes.push_back(bytes);
    if (i >= moves && i < moves + scrolls) scroll_bytes.push_back(bytes);
    if (i < walk) walk_bytes += bytes;
  }
  const double escape_ms = end_run(&run, &last_byte, &recorded.exit);
  if (walk > 0) typed_ahead(setup, down, walk, &recorded.ahead_first_paint, &recorded.ahead);

  printf(
      "%-32s first paint %5zu bytes %6.1f ms | bar move %4.0f bytes (max %ld) | scroll %4.0f bytes "
      "(max %ld)",
      name, recorded.first_paint.size(), first_paint_ms, average(move_bytes), largest(move_bytes),
      average(scroll_bytes), largest(scroll_bytes));
  if (walk > 0)
    printf(" | %d Downs: walk %6ld bytes, ahead %6zu bytes", walk, walk_bytes,
           recorded.ahead.size());
  printf(" | ESC %4zu bytes, to exit %7.1f ms | peak memory %5ld KiB | status %d\n",
         recorded.exit.size(), escape_ms, run.child.peak_kib,
         WIFEXITED(run.child.status) ? WEXITSTATUS(run.child.status)
                                     : 128 + WTERMSIG(run.child.status));
  if (least) {
    const bool utf8 = strstr(setup.locale, "UTF-8") || strstr(setup.locale, "utf8");
    report_least(setup, recorded, moves, scrolls, walk, utf8);
  }
  return 0;
}
