#pragma once
// Runs a program's main flow on the real terminal: checks that stdin and stdout are terminals
// (otherwise one line on stderr and exit_no_terminal, with nothing else done), takes over the
// terminal, runs flow, and gives the terminal back on every way out, the program's last screen
// left visible. Returns flow's status.

int terminal_run(int (*flow)());
