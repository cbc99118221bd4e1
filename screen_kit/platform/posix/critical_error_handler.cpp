// The critical-error handler on POSIX: the DOS services call it through their hook when a call
// fails in a way the user may remedy, and repeat the call or end the program on its answer.

#include "critical_error.h"
#include "critical_error_hook.h"
#include "disk_error_prompt.h"

namespace {

// Nothing about the failure reaches the prompt: the dialog is the same for every error.
uint8_t critical_error_handler() {
  return disk_error_prompt();
}

}  // namespace

void install_critical_error_handler() {
  dos_set_critical_error_hook(critical_error_handler);
}
