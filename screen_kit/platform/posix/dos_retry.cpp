// The fault seam and the critical-error hook of the POSIX DOS services.

#include "dos_retry.h"

#include "critical_error_hook.h"
#include "dos_errors.h"
#include "dos_services.h"
#include "exit_status.h"

namespace {

dos_fault_hook fault_hook = nullptr;
critical_error_hook critical_hook = nullptr;
bool hook_running = false;  // calls made by the hook fail plainly: it is never re-entered

constexpr uint8_t answer_retry = 1;
constexpr uint8_t answer_terminate = 2;

}  // namespace

void dos_set_fault_hook(dos_fault_hook hook) {
  fault_hook = hook;
}

void dos_set_critical_error_hook(critical_error_hook hook) {
  critical_hook = hook;
}

int injected_fault(dos_call call, const char* path, uint16_t handle) {
  return fault_hook ? fault_hook(call, path, handle) : 0;
}

bool retry_after_failure(int error) {
  if (!is_remediable(error) || critical_hook == nullptr || hook_running) return false;
  hook_running = true;
  const uint8_t answer = critical_hook();
  hook_running = false;
  if (answer == answer_terminate) dos_exit(exit_terminated);
  // DOS's ignore (0) and fail (3) are never given; both leave the call failed here.
  return answer == answer_retry;
}
