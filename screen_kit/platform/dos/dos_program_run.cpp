// Running a program on DOS, after what its command tail asks for: the text screen (in an
// 80-column text mode, video_mode.h) and the BIOS keyboard, with the break keys the program's
// own for the whole run of the flow (break_keys.h), then DOS's exit with the flow's status.

#include <stdint.h>
#include <string.h>

#include "bios_console.h"
#include "break_keys.h"
#include "command_line.h"
#include "critical_error.h"
#include "dos_services.h"
#include "exit_status.h"
#include "program_run.h"
#include "video_mode.h"

// The PSP's command tail (com.ld): its length, then the text. Read before anything uses the
// PSP's second half as the default disk transfer area.
extern "C" const char dos_command_tail[128];

namespace {

const uint16_t standard_output = 1;
const uint16_t standard_error = 2;

void write_text(uint16_t handle, const char* text) {
  uint16_t written = 0;
  dos_write(handle, far_pointer_to(const_cast<char*>(text)), static_cast<uint16_t>(strlen(text)),
            &written);
}

}  // namespace

int run_program(const program_about& about, int (*flow)(), int, const char* const*) {
  const uint8_t length = static_cast<uint8_t>(dos_command_tail[0]);
  switch (dos_command_request(dos_command_tail + 1, length < 127 ? length : 127)) {
    case command_request::run:
      break;
    case command_request::help:
    case command_request::version:
      write_text(standard_output, about.help);
      dos_exit(exit_ok);
    case command_request::refuse:
      write_text(standard_error, about.name);
      write_text(standard_error, ": unexpected argument (see ");
      write_text(standard_error, about.name);
      write_text(standard_error, " /?)\r\n");
      dos_exit(exit_bad_argument);
  }
  // Our critical-error entry goes in before any other vector of ours, and from then on DOS never
  // ends the program itself (critical_error.h), so dos_exit always gives back what is taken
  // here. The help above keeps DOS's own handler: nothing of ours is in place yet.
  dos_set_critical_error_hook(nullptr);
  dos_take_break();
  dos_take_text_mode();
  bios_console_install();
  dos_exit(static_cast<uint8_t>(flow()));
}
