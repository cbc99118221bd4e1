#pragma once
// An update that reaches the terminal only if the program is not back at it within a moment:
// the screen shown before work that may block (a file written, a copy), which work that is over
// sooner never needs. The update is composed at once; its bytes go out from the hold's timer
// signal, so the one system call that blocks cannot keep them back, and the handler only writes
// what is ready (no painting there).

// How long the work may take before the terminal shows the screen it runs under: less than the
// eye takes for a screen standing still.
constexpr int late_update_delay_ms = 50;

// Pre: the terminal is held; the update started before, if any, is settled; nothing else
// writes to fd until late_update_settle, and bytes and give_back stay as they are until then.
// give_back: what hands the terminal back once the update is out (terminal_hold.h); until it
// is, the hold's give-back stays as it was.
void late_update_start(int fd, const char* bytes, int count, const char* give_back,
                       int give_back_count);

// Whether an update started is still waiting for its moment: neither out nor given up (the
// moment found the terminal not the program's, stopped or in the background).
bool late_update_waiting();

enum class late_update_outcome {
  none,      // no update was started
  withheld,  // it never went out: the terminal shows what it showed before it
  shown,     // it went out whole
  cut,       // it went out in part: what the terminal shows is not known
};

// Ends the update started: from now on none of it goes out. Cheap when none was started, so
// each of the backend's entries calls it before it touches the terminal.
late_update_outcome late_update_settle();
