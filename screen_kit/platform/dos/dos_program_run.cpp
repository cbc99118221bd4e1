// Running a program's flow on DOS: the text screen and the BIOS keyboard, then DOS's exit
// with the flow's status.

#include <stdint.h>

#include "bios_console.h"
#include "dos_services.h"
#include "program_run.h"

int run_program(int (*flow)()) {
  bios_console_install();
  dos_exit(static_cast<uint8_t>(flow()));
}
