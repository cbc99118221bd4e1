#pragma once
// Runs a program: answers what its command line asks for (command_line.h), and with no
// argument runs its main flow on the target's console and returns or exits with the flow's
// status. Asked for the help or the version, or given any other argument, it prints to standard
// output (the help, the version) or standard error (the refusal) and ends without touching a
// file or the console. Each target's platform layer supplies it:
// - on POSIX, from argv, and on the real terminal: stdin and stdout must be terminals
//   (otherwise one line on stderr and exit_no_terminal, with nothing else done); the terminal
//   is taken over and given back on every way out, the program's last screen left visible;
// - on DOS, from the command tail in the PSP (argv is not used), on the text screen and the
//   BIOS keyboard; the program ends through dos_exit.

#include "program_about.h"

int run_program(const program_about& about, int (*flow)(), int argument_count,
                const char* const* arguments);
