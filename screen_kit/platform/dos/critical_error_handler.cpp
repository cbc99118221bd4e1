// The critical-error handler on DOS: int 24h enters critical_error_entry (assembly), which
// switches to a stack of ours and calls critical_error_answer with the AX that DOS handed over.

#include "critical_error.h"

#include <stdint.h>

#include "console.h"
#include "critical_error_state.h"
#include "disk_error_prompt.h"
#include "dos_services.h"
#include "exit_status.h"
#include "real_mode_address.h"
#include "real_mode_call.h"

bool critical_error_running;
bool root_change_deferred;
bool termination_requested;

namespace {

constexpr uint8_t answer_retry = 1;
constexpr uint8_t answer_abort = 2;
constexpr uint8_t answer_fail = 3;
constexpr uint16_t fail_allowed = 0x0800;  // bit 3 of AH

}  // namespace

extern "C" void critical_error_entry();

extern "C" uint8_t critical_error_answer(uint32_t dos_ax) {
  critical_error_running = true;
  const uint8_t answer = disk_error_prompt();
  critical_error_running = false;
  // The screen shows what the prompt left (the dialog gone, or the terminate message) while DOS
  // retries, and before DOS's abort ends the program without our exit.
  console_present();
  if (answer != answer_abort) return answer_retry;
  if (dos_ax & fail_allowed) {
    termination_requested = true;
    return answer_fail;
  }
  make_deferred_root_change();
  return answer_abort;
}

// Outside the prompt, so dos_chdir makes the change; no terminate is pending any more.
void make_deferred_root_change() {
  if (!root_change_deferred) return;
  root_change_deferred = false;
  dos_chdir("\\");
}

void end_after_terminate_answer() {
  termination_requested = false;
  make_deferred_root_change();
  dos_exit(exit_terminated);
}

void install_critical_error_handler() {
  real_mode_registers registers = registers_for(0x2524);
  registers.edx = near_offset(reinterpret_cast<const void*>(critical_error_entry));
  call_interrupt_21(&registers);
}
