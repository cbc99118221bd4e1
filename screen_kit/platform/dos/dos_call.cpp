// The DOS services' way into int 21h, where a terminate answer to the disk error prompt ends
// the program once the failed call is back.

#include "dos_call.h"

#include "critical_error_state.h"

uint16_t dos_call(real_mode_registers* registers) {
  call_interrupt_21(registers);
  if (termination_pending) end_after_terminate_answer();
  if (registers->flags & carry_flag) return static_cast<uint16_t>(registers->eax);
  return 0;
}
