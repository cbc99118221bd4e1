#pragma once
// Holds the terminal for the run: its modes switched to raw input and untranslated output,
// handlers that give it back on every signal whose default action ends the program, and a
// wake-up pipe for the signals that need the screen redrawn (a resize, a continue after a stop).
//
// Give-back bytes: what the painter says hands the terminal back at any moment (an update cut
// short ended, attributes, character sets, cursor, the shell's line). A signal handler writes what
// the terminal takes of them within a short wait, restores the modes and re-raises the signal with
// its default action, so the exit status is 128 + the signal's number. A stop gives the terminal
// back too; after the continue it stays given back until hold_take_back finds it ours again.

// Pre: in_fd and out_fd are terminals. Returns false, with nothing changed, when the modes
// cannot be read or set.
bool hold_begin(int in_fd, int out_fd);
// Gives the terminal its modes back and removes the handlers. Does not write the give-back
// bytes: the caller writes its own final update first.
void hold_end();
// Whether the terminal is held, taking it again first (raw modes) if it was given back for a
// stop and this program is the terminal's foreground process group again. False while the
// program runs in the background: it must then neither read nor write the terminal. Every
// give-back for a stop is followed by a wake-up, which tells that the screen must be drawn whole.
bool hold_take_back();
// Pre: count <= hold_give_back_size. Async-signal-safe readers see either the old or the
// new bytes, never a mixture.
void hold_set_give_back(const char* bytes, int count);
constexpr int hold_give_back_size = 256;
// Whether the terminal is the program's at this moment: held, and not given back for a stop.
// Async-signal-safe.
bool hold_is_ours();
// What the interval timer's SIGALRM runs, inside the handler (async-signal-safe work only);
// SIGALRM from anyone else is what any signal that ends the program is, or nothing where the
// program was started with it ignored. Without an action the timer's alarm does nothing.
void hold_set_timer_action(void (*action)());
// Readable when the screen needs a whole redraw: the key reader wakes up on it.
int hold_wake_fd();
// Whether a wake-up was written since the last call; empties the pipe.
bool hold_take_wakeup();
