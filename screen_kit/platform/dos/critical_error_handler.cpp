// The critical-error handler on DOS: int 24h enters critical_error_entry (assembly), which
// switches to a stack of ours and calls answer_critical_error with the AX that DOS handed over;
// that asks the hook set by dos_set_critical_error_hook and turns its answer into DOS's.

#include "critical_error.h"

#include <stdint.h>

#include "console.h"
#include "critical_error_state.h"
#include "dos_services.h"
#include "exit_status.h"
#include "real_mode_address.h"
#include "real_mode_call.h"

bool critical_error_running;
bool root_change_deferred;
bool termination_requested;

namespace {

critical_error_hook hook;
constexpr uint16_t fail_allowed = 0x0800;  // bit 3 of AH

}  // namespace

extern "C" void critical_error_entry();

// Retry and fail go to DOS as they are (without a hook: fail, which DOS takes as abort where it
// allows no fail). Terminate is DOS's abort where DOS allows no fail; elsewhere DOS is told
// "fail" and dos_call ends the program once the failed call is back (critical_error_state.h).
extern "C" critical_error_answer answer_critical_error(uint32_t dos_ax) {
  critical_error_running = true;
  const critical_error_answer answer = hook ? hook() : answer_fail;
  critical_error_running = false;
  // The screen shows what the prompt left (the dialog gone, or the terminate message) while DOS
  // retries, and before DOS's abort ends the program without our exit.
  console_present();
  if (answer != answer_terminate) return answer;
  if (dos_ax & fail_allowed) {
    termination_requested = true;
    return answer_fail;
  }
  make_deferred_root_change();
  return answer_terminate;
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

// The vector stays on our entry until the program ends, when DOS puts its own back.
void dos_set_critical_error_hook(critical_error_hook new_hook) {
  hook = new_hook;
  real_mode_registers registers = registers_for(0x2524);
  registers.edx = near_offset(reinterpret_cast<const void*>(critical_error_entry));
  call_interrupt_21(&registers);
}
