// Changing the current directory, and telling whether two names are one file.

#include <string.h>

#include "critical_error_state.h"
#include "dos_call.h"
#include "dos_services.h"
#include "real_mode_address.h"

namespace {

// DOS's canonical form of a path (int 21h 60h): drive, full directory, upper case.
struct canonical_name {
  char text[128];
};

bool canonical_form(const char* path, canonical_name* name) {
  real_mode_registers registers = registers_for(0x6000);
  registers.esi = near_offset(path);
  registers.edi = near_offset(name->text);
  return dos_call(&registers) == 0;
}

bool exists(const char* path) {
  find_block found;
  return dos_find_first(path, 0, &found) == 0;
}

}  // namespace

uint16_t dos_chdir(const char* path) {
  // Inside the critical-error handler DOS takes no file service: the change waits (see
  // critical_error_state.h). The prompt asks only for the root.
  if (critical_error_running) {
    root_change_deferred = true;
    return 0;
  }
  real_mode_registers registers = registers_for(0x3b00);
  registers.edx = near_offset(path);
  return dos_call(&registers);
}

bool dos_same_file(const char* path_a, const char* path_b) {
  canonical_name a;
  canonical_name b;
  return canonical_form(path_a, &a) && canonical_form(path_b, &b) && strcmp(a.text, b.text) == 0 &&
         exists(path_a);
}
