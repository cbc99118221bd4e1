#pragma once
// Holds the terminal for the run: its modes switched to raw input and untranslated output,
// handlers that give it back on every signal that ends the program, and a wake-up pipe for the
// signals that need the screen redrawn (a resize, a continue after a stop).
//
// Give-back bytes: what the painter says hands the terminal back (attributes, cursor, the
// shell's line). A signal handler writes them, restores the modes and re-raises the signal
// with its default action, so the exit status is 128 + the signal's number.

// Pre: in_fd and out_fd are terminals. Returns false, with nothing changed, when the modes
// cannot be read or set.
bool hold_begin(int in_fd, int out_fd);
// Gives the terminal its modes back and removes the handlers. Does not write the give-back
// bytes: the caller writes its own final update first.
void hold_end();
// Pre: count <= hold_give_back_size. Async-signal-safe readers see either the old or the
// new bytes, never a mixture.
void hold_set_give_back(const char* bytes, int count);
constexpr int hold_give_back_size = 256;
// Readable when the screen needs a whole redraw; the key reader drains it.
int hold_wake_fd();
