// Terminal modes, signal handlers and the wake-up pipe.

#include "terminal_hold.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "dos_services.h"
#include "output_buffer.h"

namespace {

// Whether a signal's default action ends the program (terminate, or dump core): that of every
// signal, real-time ones and those of other systems included, but the few whose default is to
// be ignored, to stop or to continue. SIGKILL and SIGSTOP cannot be caught.
bool default_action_ends(int signal_number) {
  switch (signal_number) {
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
    case SIGCONT:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGKILL:
      return false;
    default:
      return true;
  }
}

// How long a give-back may wait for a terminal that takes no output (nothing reads it).
constexpr int give_back_wait_ms = 100;

struct saved_modes {
  int fd;
  termios modes;
};

saved_modes input = {-1, {}}, output = {-1, {}};  // output.fd is -1 when it is the same tty
// Where the give-back goes: the output, whatever the modes are kept on. Standard input may be
// the same terminal opened for reading only (prog </dev/tty1 >/dev/tty1).
int give_back_fd = -1;
struct sigaction previous_ending[NSIG];  // by signal number
struct sigaction previous_stop, previous_continue, previous_resize;
void (*volatile timer_action)() = nullptr;

struct give_back_bytes {
  char bytes[hold_give_back_size];
  int count;
};
give_back_bytes give_back[2];
volatile sig_atomic_t give_back_current = 0;
volatile sig_atomic_t active = 0;
volatile sig_atomic_t modes_given_back = 0;
int wake_pipe[2] = {-1, -1};

termios raw_modes(const termios& modes) {
  termios raw = modes;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // Ctrl-C and Ctrl-\ are keys, as on DOS; the suspend key still stops the job, so that the
  // shell's job control works as with any other program.
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

void enter_raw_modes() {
  termios raw = raw_modes(input.modes);
  tcsetattr(input.fd, TCSANOW, &raw);
  if (output.fd >= 0) {
    raw = output.modes;
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(output.fd, TCSANOW, &raw);
  }
}

// Async-signal-safe: the bytes, then the modes. The bytes get a short while to go out, so a
// terminal that nobody reads cannot hold the program; the modes are set whatever was written.
// Should its output still be full after that while, what it holds (a screen update perhaps cut
// off inside a sequence) is dropped and the bytes are sent again whole, in one more bounded
// write: a reader that comes back finds the terminal's restore at the end of the stream.
void give_terminal_back() {
  const give_back_bytes& bytes = give_back[give_back_current];
  const int fd = give_back_fd;
  if (!write_within(fd, bytes.bytes, bytes.count, give_back_wait_ms)) {
    tcflush(fd, TCOFLUSH);
    write_within(fd, bytes.bytes, bytes.count, give_back_wait_ms);
  }
  tcsetattr(input.fd, TCSANOW, &input.modes);
  if (output.fd >= 0) tcsetattr(output.fd, TCSANOW, &output.modes);
  modes_given_back = 1;
}

void set_handler(int signal_number, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);  // one handler at a time
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, previous);
}

void set_default(int signal_number) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigaction(signal_number, &action, nullptr);
}

void wake(char reason) {
  const int saved_errno = errno;
  if (wake_pipe[1] >= 0) {
    const ssize_t ignored = write(wake_pipe[1], &reason, 1);
    (void)ignored;  // a full pipe already holds a wake-up
  }
  errno = saved_errno;
}

void on_ending_signal(int signal_number) {
  const int saved_errno = errno;
  dos_signal_cleanup();  // no file of a replacement under way stays behind
  if (active && !modes_given_back) give_terminal_back();
  set_default(signal_number);
  raise(signal_number);  // blocked until this handler returns, then ends the program
  errno = saved_errno;
}

// Stops here, inside the handler, so that a wake-up follows however the stop ends: by a
// continue, or at once where the system discards the stop (a process group that no job-control
// shell started is orphaned, and no continue would ever follow). The terminal is taken again
// outside the handler, once it is ours (hold_take_back).
void on_stop(int) {
  const int saved_errno = errno;
  if (active && !modes_given_back) give_terminal_back();
  set_default(SIGTSTP);
  raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the stop happens now, if it happens
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  set_handler(SIGTSTP, on_stop, nullptr);
  wake('c');
  errno = saved_errno;
}

// The kernel sends the interval timer's alarm (SI_KERNEL); anyone else's is another signal.
void on_alarm(int signal_number, siginfo_t* info, void*) {
  if (info->si_code == SI_KERNEL) {
    if (timer_action) timer_action();
  } else if (previous_ending[SIGALRM].sa_handler != SIG_IGN) {
    on_ending_signal(signal_number);
  }
}

// The alarm's handler leaves every other signal open: one that ends the program or stops it
// while the timer's action writes is handled then, as during any other write of an update.
void set_alarm_handler() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_sigaction = on_alarm;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_SIGINFO;
  sigaction(SIGALRM, &action, &previous_ending[SIGALRM]);
}

void on_continue(int) {  // also after a stop by SIGSTOP, which no handler sees
  wake('c');
}

void on_resize(int) {
  wake('w');
}

// Puts a previous handler back only where ours is still in place.
void restore_handler(int signal_number, void (*ours)(int), const struct sigaction& previous) {
  struct sigaction current;
  if (sigaction(signal_number, nullptr, &current) != 0) return;
  if (current.sa_handler == ours) sigaction(signal_number, &previous, nullptr);
}

bool same_terminal(int a, int b) {
  struct stat first, second;
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
  return first.st_rdev == second.st_rdev;
}

bool open_wake_pipe() {
  if (pipe(wake_pipe) != 0) return false;
  for (int fd : wake_pipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return true;
}

}  // namespace

bool hold_begin(int in_fd, int out_fd) {
  if (active) return false;
  input.fd = in_fd;
  if (tcgetattr(in_fd, &input.modes) != 0) return false;
  output.fd = same_terminal(in_fd, out_fd) ? -1 : out_fd;
  give_back_fd = out_fd;
  if (output.fd >= 0 && tcgetattr(out_fd, &output.modes) != 0) return false;
  if (!open_wake_pipe()) return false;
  // Both halves of the double buffer: nothing, until the backend sets its give-back.
  hold_set_give_back("", 0);
  hold_set_give_back("", 0);
  modes_given_back = 0;
  enter_raw_modes();
  active = 1;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (!default_action_ends(signal_number) || signal_number == SIGALRM) continue;
    // A signal the program was started with ignored (nohup, a background job) stays ignored;
    // one the C library keeps for itself cannot be asked about.
    if (sigaction(signal_number, nullptr, &previous_ending[signal_number]) != 0) continue;
    if (previous_ending[signal_number].sa_handler != SIG_IGN)
      set_handler(signal_number, on_ending_signal, &previous_ending[signal_number]);
  }
  set_alarm_handler();
  set_handler(SIGTSTP, on_stop, &previous_stop);
  set_handler(SIGCONT, on_continue, &previous_continue);
  set_handler(SIGWINCH, on_resize, &previous_resize);
  return true;
}

void hold_end() {
  if (!active) return;
  // The modes first, and no longer held: a signal that comes before our handlers are gone then
  // finds the terminal already given back, instead of ending the program with it still raw.
  // Modes given back for a stop are the shell's now: setting them from the background would
  // stop the program.
  if (!modes_given_back) {
    tcsetattr(input.fd, TCSADRAIN, &input.modes);
    if (output.fd >= 0) tcsetattr(output.fd, TCSADRAIN, &output.modes);
    modes_given_back = 1;
  }
  active = 0;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    restore_handler(signal_number, on_ending_signal, previous_ending[signal_number]);
  struct sigaction current;
  if (sigaction(SIGALRM, nullptr, &current) == 0 && current.sa_sigaction == on_alarm)
    sigaction(SIGALRM, &previous_ending[SIGALRM], nullptr);
  timer_action = nullptr;
  restore_handler(SIGTSTP, on_stop, previous_stop);
  restore_handler(SIGCONT, on_continue, previous_continue);
  restore_handler(SIGWINCH, on_resize, previous_resize);
  for (int& fd : wake_pipe) {
    close(fd);
    fd = -1;
  }
}

bool hold_take_back() {
  if (!active) return false;
  if (!modes_given_back) return true;
  // A terminal that is no controlling terminal of ours has no foreground group to wait for.
  const pid_t foreground = tcgetpgrp(input.fd);
  if (foreground >= 0 && foreground != getpgrp()) return false;
  // A stop that comes now gives back what this takes. SIGTTOU stays open: should the program
  // go to the background in between, setting the modes stops it, as it should.
  sigset_t stop, previous;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_BLOCK, &stop, &previous);
  modes_given_back = 0;
  enter_raw_modes();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return true;
}

void hold_set_give_back(const char* bytes, int count) {
  const int next = 1 - give_back_current;
  if (count > hold_give_back_size) count = 0;
  memcpy(give_back[next].bytes, bytes, static_cast<size_t>(count));
  give_back[next].count = count;
  // A signal handler reads the buffer the index names: it must be complete before the flip.
  std::atomic_signal_fence(std::memory_order_release);
  give_back_current = next;
}

bool hold_is_ours() {
  return active && !modes_given_back;
}

void hold_set_timer_action(void (*action)()) {
  timer_action = action;
}

int hold_wake_fd() {
  return wake_pipe[0];
}

bool hold_take_wakeup() {
  bool woken = false;
  char bytes[64];
  while (wake_pipe[0] >= 0 && read(wake_pipe[0], bytes, sizeof bytes) > 0)
    woken = true;
  return woken;
}
