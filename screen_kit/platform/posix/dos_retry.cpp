// The fault seam and the critical-error hook of the POSIX DOS services.

#include "dos_retry.h"

#include "critical_error.h"
#include "dos_errors.h"
#include "dos_services.h"
#include "exit_status.h"

namespace {

dos_fault_hook fault_hook = nullptr;
dos_step_hook step_hook = nullptr;
critical_error_hook critical_hook = nullptr;
bool hook_running = false;  // calls made by the hook fail plainly: it is never re-entered

}  // namespace

void dos_set_fault_hook(dos_fault_hook hook) {
  fault_hook = hook;
}

void dos_set_critical_error_hook(critical_error_hook hook) {
  critical_hook = hook;
}

void dos_set_step_hook(dos_step_hook hook) {
  step_hook = hook;
}

void injected_step(dos_step step, const char* host_path) {
  if (step_hook) step_hook(step, host_path);
}

int injected_fault(dos_call call, const char* path, uint16_t handle) {
  return fault_hook ? fault_hook(call, path, handle) : 0;
}

bool retry_after_failure(int error) {
  if (!is_remediable(error) || critical_hook == nullptr || hook_running) return false;
  hook_running = true;
  const critical_error_answer answer = critical_hook();
  hook_running = false;
  if (answer == answer_terminate) dos_exit(exit_terminated);
  return answer == answer_retry;  // fail leaves the call failed
}
