#pragma once
// How a POSIX errno becomes a DOS error code, and which errors go to the critical-error hook.

#include <stdint.h>

#include "dos_faults.h"

// The DOS code for errno `error` in a call of kind `call`: dos_ok for 0 (EIO is a read fault in
// a read, a write fault in a write, a general failure elsewhere).
uint16_t dos_error_for(int error, dos_call call);

// Whether DOS would raise a critical error for it: a fault that the user may remedy (a drive
// not ready, a write-protected disk, a read or write fault, an unreachable network drive).
bool is_remediable(int error);
