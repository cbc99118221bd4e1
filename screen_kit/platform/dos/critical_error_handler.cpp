// The critical-error handler on DOS: int 24h enters critical_error_entry (assembly), which
// switches to a stack of ours and calls answer_critical_error with the AX that DOS handed over;
// that asks the hook set by dos_set_critical_error_hook and turns its answer into DOS's.

#include "critical_error.h"

#include <stdint.h>

#include "critical_error_state.h"
#include "dos_services.h"
#include "exit_status.h"
#include "real_mode_address.h"
#include "real_mode_call.h"
#include "written_files.h"

bool critical_error_running;
bool root_change_deferred;
bool termination_pending;
bool program_ending;
bool exit_started;

namespace {

critical_error_hook hook;
constexpr uint16_t fail_allowed = 0x0800;  // bit 3 of AH
// Not a DOS action code: critical_error_entry resumes the program at the return of its DOS
// call, which then fails with error 83 ("fail on int 24h"), as a failed call would.
constexpr uint8_t resume_program = 0xff;

// DOS's "fail" where it allows it; elsewhere the call is given up by resuming the program. Once
// dos_exit is in DOS there is no call to resume: "fail", which DOS takes as its abort.
uint8_t give_up_call(uint32_t dos_ax) {
  if ((dos_ax & fail_allowed) || exit_started) return answer_fail;
  return resume_program;
}

}  // namespace

extern "C" void critical_error_entry();

// Retry goes to DOS as it is. Terminate gives the call up (give_up_call) and leaves dos_call to
// change to the root and end the program; so does any critical error after it, without the
// prompt. Without a hook the call is given up the same way, so DOS never ends the program itself
// (it would leave the int 1Bh of break_keys.h in place).
extern "C" uint8_t answer_critical_error(uint32_t dos_ax) {
  if (program_ending) return give_up_call(dos_ax);
  if (!hook) return give_up_call(dos_ax);
  critical_error_running = true;
  const critical_error_answer answer = hook();
  critical_error_running = false;
  if (answer != answer_terminate) return answer;
  program_ending = true;
  termination_pending = true;
  return give_up_call(dos_ax);
}

// Outside the handler, so the files being written can be cut to length and dos_chdir makes the
// change; a critical error that they raise is failed without the prompt (program_ending), and
// the program ends all the same.
void end_after_terminate_answer() {
  termination_pending = false;
  cut_written_files_to_length();
  if (root_change_deferred) {
    root_change_deferred = false;
    dos_chdir("\\");
  }
  dos_exit(exit_terminated);
}

// The vector stays on our entry until the program ends, when DOS puts its own back.
void dos_set_critical_error_hook(critical_error_hook new_hook) {
  hook = new_hook;
  real_mode_registers registers = registers_for(0x2524);
  registers.edx = near_offset(reinterpret_cast<const void*>(critical_error_entry));
  call_interrupt_21(&registers);
}
