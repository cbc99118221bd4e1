#pragma once
// Runs a program's main flow on the target's console and returns or exits with the flow's
// status. Each target's platform layer supplies it:
// - on POSIX, the real terminal: stdin and stdout must be terminals (otherwise one line on
//   stderr and exit_no_terminal, with nothing else done); the terminal is taken over and given
//   back on every way out, the program's last screen left visible;
// - on DOS, the text screen and the BIOS keyboard; the program ends through dos_exit.

int run_program(int (*flow)());
