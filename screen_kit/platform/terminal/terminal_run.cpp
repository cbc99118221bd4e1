// Running a program's flow on the real terminal.

#include "program_run.h"

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include "exit_status.h"
#include "terminal_backend.h"

namespace {

const char* program_name() {
#ifdef __GLIBC__
  return program_invocation_short_name;
#else
  return "this program";
#endif
}

}  // namespace

int run_program(int (*flow)()) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    fprintf(stderr, "%s: needs a terminal: standard input and output must both be a terminal\n",
            program_name());
    return exit_no_terminal;
  }
  const char* reason = "";
  if (!terminal_backend_start(STDIN_FILENO, STDOUT_FILENO, &reason)) {
    fprintf(stderr, "%s: %s\n", program_name(), reason);
    return exit_no_terminal;
  }
  const int status = flow();
  terminal_backend_finish();
  return status;
}
