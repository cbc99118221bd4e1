// The way out when the program cannot go on: the message alone on a white-on-black screen.

#include "fatal_exit.h"

#include "console.h"
#include "demo_screen.h"
#include "dos_services.h"
#include "exit_status.h"

void fatal_exit(const char* message) {
  show_plain_screen();
  cputs(message);  // no newline translation: a line feed only moves one row down
  // The normal exit path: exit functions run, streams are flushed and the console is given back.
  dos_exit(exit_out_of_memory);
}
