#pragma once
// A DOS critical error and its answer. When a DOS service call fails in a way the user may
// remedy (a drive not ready, a write-protected disk, a read or write fault), the platform asks
// its critical-error hook what to do: interrupt 0x24 on DOS, on POSIX the services themselves
// (dos_retry.h). The hook is never re-entered.

#include <stdint.h>

// The answers in DOS's action codes, which the DOS handler hands back in AL.
enum critical_error_answer : uint8_t {
  answer_retry = 1,      // repeat the failed call, asking again if it fails again
  answer_terminate = 2,  // end the program (the value is DOS's abort)
  answer_fail = 3,       // give up the call: its error reaches the caller
};

using critical_error_hook = critical_error_answer (*)();

// The platform's hook. Null removes it: remediable errors then reach the caller as plain
// failures.
void dos_set_critical_error_hook(critical_error_hook hook);

// Makes disk_error_prompt the hook, for the rest of the program: retry or terminate, as the
// user says. Each main flow does this first.
void install_critical_error_handler();
