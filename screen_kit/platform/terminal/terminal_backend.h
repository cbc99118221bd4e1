#pragma once
// The console backend on a real terminal: presents the console's cells through the painter,
// reads keys through the key reader, leaves out repeated rows on a terminal of fewer than 25
// rows (shows a message instead when that is not enough), and repaints everything after a
// resize or a continue (a byte on the wake-up pipe of terminal_hold.h). Continued in the
// background, it leaves the terminal to the shell until it is in the foreground again.

// Pre: in_fd and out_fd are terminals. Loads the terminal's capabilities, takes the terminal
// over and installs the backend. Returns false, with nothing changed, and writes why to *reason
// when the terminal cannot be used.
bool terminal_backend_start(int in_fd, int out_fd, const char** reason);
// Shows the console's last state, gives the terminal back with that screen left on it and
// removes the backend. Also runs at exit(); a second call does nothing.
void terminal_backend_finish();
