// Running a program on the real terminal, after what its command line asks for.

#include "program_run.h"

#include <stdio.h>
#include <unistd.h>

#include "command_line.h"
#include "exit_status.h"
#include "outside_text.h"
#include "terminal_backend.h"

namespace {

// The help and the version go to standard output; a failed write is an error like any other
// of the command line's.
int print_to_stdout(const char* text, const char* name) {
  if (fputs(text, stdout) >= 0 && fflush(stdout) == 0) return exit_ok;
  perror(name);
  return exit_bad_argument;
}

int print_version(const program_about& about) {
  char line[80];
  snprintf(line, sizeof line, "%s %s\n", about.name, SELECTOR_VERSION);
  return print_to_stdout(line, about.name);
}

int refuse(const program_about& about, const char* argument) {
  char shown[256];  // the argument as it may be shown: whatever it holds acts on no terminal
  escape_outside_text(shown, sizeof shown, argument);
  fprintf(stderr, "%s: unexpected argument '%s' (see %s --help)\n", about.name, shown, about.name);
  return exit_bad_argument;
}

int run_on_terminal(const program_about& about, int (*flow)()) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    fprintf(stderr, "%s: needs a terminal: standard input and output must both be a terminal\n",
            about.name);
    return exit_no_terminal;
  }
  const char* reason = "";
  if (!terminal_backend_start(STDIN_FILENO, STDOUT_FILENO, &reason)) {
    fprintf(stderr, "%s: %s\n", about.name, reason);
    return exit_no_terminal;
  }
  const int status = flow();
  terminal_backend_finish();
  return status;
}

}  // namespace

int run_program(const program_about& about, int (*flow)(), int argument_count,
                const char* const* arguments) {
  switch (posix_command_request(argument_count, arguments)) {
    case command_request::run:
      return run_on_terminal(about, flow);
    case command_request::help:
      return print_to_stdout(about.help, about.name);
    case command_request::version:
      return print_version(about);
    case command_request::refuse:
      break;
  }
  // The first argument that is out of place: the one after --help or --version, if that came
  // first.
  const bool understood_first = posix_command_request(2, arguments) != command_request::refuse;
  return refuse(about, arguments[understood_first ? 2 : 1]);
}
