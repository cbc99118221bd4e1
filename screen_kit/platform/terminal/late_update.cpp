// The late update: composed bytes, the interval timer and what its signal does.

#include "late_update.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/time.h>

#include "output_buffer.h"
#include "terminal_hold.h"

namespace {

enum update_state : int { no_update, waiting, given_up, went_out, went_out_cut };

struct late_update {
  int fd;
  const char* bytes;
  int count;
  const char* give_back;
  int give_back_count;
};

late_update update;
volatile sig_atomic_t state = no_update;  // changed by the timer's handler while waiting

void set_timer(int milliseconds) {
  itimerval timer;
  memset(&timer, 0, sizeof timer);
  timer.it_value.tv_sec = milliseconds / 1000;
  timer.it_value.tv_usec = (milliseconds % 1000) * 1000;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

// The timer's moment, in the hold's signal handler: async-signal-safe. The give-back is the
// update's before the first byte goes out, as with any update (terminal_hold.h).
void on_moment() {
  if (state != waiting) return;  // settled just as the moment came
  const int saved_errno = errno;
  if (!hold_is_ours()) {
    state = given_up;
  } else {
    hold_set_give_back(update.give_back, update.give_back_count);
    const bool whole = write_within(update.fd, update.bytes, update.count, -1);
    state = whole ? went_out : went_out_cut;
  }
  errno = saved_errno;
}

sigset_t alarm_only() {
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  return alarm;
}

}  // namespace

void late_update_start(int fd, const char* bytes, int count, const char* give_back,
                       int give_back_count) {
  update = {fd, bytes, count, give_back, give_back_count};
  hold_set_timer_action(on_moment);
  state = waiting;
  set_timer(late_update_delay_ms);
}

bool late_update_waiting() {
  return state == waiting;
}

late_update_outcome late_update_settle() {
  if (state == no_update) return late_update_outcome::none;
  // The timer's signal held off while the state is read: a moment that came before this was
  // handled whole, one that comes after finds no update.
  const sigset_t alarm = alarm_only();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &alarm, &previous);
  set_timer(0);
  const int settled = state;
  state = no_update;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  switch (settled) {
    case went_out:
      return late_update_outcome::shown;
    case went_out_cut:
      return late_update_outcome::cut;
    default:
      return late_update_outcome::withheld;
  }
}
