#pragma once
// The POSIX stand-in for the critical-error interrupt: the DOS services call the hook when a
// call fails with an error the user may remedy, and act on its answer: 1 repeats the call
// (asking again if it fails again), 2 ends the program at once with exit_terminated. Errors
// while the hook itself runs are plain failures, so the hook is never re-entered.

#include <stdint.h>

using critical_error_hook = uint8_t (*)();

// null removes the hook: remediable errors then reach the caller as plain failures.
void dos_set_critical_error_hook(critical_error_hook hook);
