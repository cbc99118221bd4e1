#pragma once
// How a POSIX errno becomes a DOS error code, which errors go to the critical-error hook, and
// the runtime's last-error variables that every failing service call sets.

#include <stdint.h>

#include "dos_faults.h"

// The DOS code for errno `error` in a call of kind `call` (EIO is a read fault in a read, a
// write fault in a write, a general failure elsewhere).
uint16_t dos_error_for(int error, dos_call call);

// Whether DOS would raise a critical error for it: a fault that the user may remedy (a drive
// not ready, a write-protected disk, a read or write fault, an unreachable network drive).
bool is_remediable(int error);

// Records errno `error` and DOS code `code` in last_errno and last_doserrno; returns the code.
uint16_t record_error(int error, uint16_t code);

// record_error with the DOS code for `error` in a call of kind `call`.
uint16_t record_failure(int error, dos_call call);

// dos_ok for error 0, else record_failure.
uint16_t call_outcome(int error, dos_call call);
