#pragma once
// The console backend on a real terminal: presents the console's cells through the painter,
// reads keys through the key reader, waits while the terminal is smaller than 80x25, and redraws
// everything after a resize and after a continue. Continued in the background, it leaves the
// terminal to the shell until it is in the foreground again.

// Pre: in_fd and out_fd are terminals. Loads the terminal's capabilities, takes the terminal
// over and installs the backend. Returns false, with nothing changed, and writes why to *reason
// when the terminal cannot be used.
bool terminal_backend_start(int in_fd, int out_fd, const char** reason);
// Shows the console's last state, gives the terminal back with that screen left on it and
// removes the backend. Also runs at exit(); a second call does nothing.
void terminal_backend_finish();
