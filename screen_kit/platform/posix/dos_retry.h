#pragma once
// The attempt loop around every DOS service call: the fault seam is asked before each attempt,
// and a remediable failure goes to the critical-error hook (critical_error.h), which has the
// attempt repeated or ends the program, as DOS does with its critical-error interrupt.

#include <stdint.h>

#include "dos_delivered_file.h"
#include "dos_faults.h"

// The errno that the fault hook has this attempt fail with, or 0 to let it run.
int injected_fault(dos_call call, const char* path, uint16_t handle);

// Lets the step hook change the file system at this point of a call.
void injected_step(dos_step step, const char* host_path);

// After an attempt failed with `error`: true when it is to be repeated (the hook answered
// retry). Ends the program when the hook answers terminate. False for an error that is not
// remediable, without a hook, and for every failure while the hook itself runs.
bool retry_after_failure(int error);

// Runs attempt() (returning 0 or an errno) until it succeeds or fails for good; returns its
// last errno. Only an open may take the match the search delivered last: any other call forgets
// it first.
template <typename Attempt>
int run_attempts(dos_call call, const char* path, uint16_t handle, Attempt attempt) {
  if (call != dos_call::open) forget_delivered_file();
  for (;;) {
    int error = injected_fault(call, path, handle);
    if (error == 0) error = attempt();
    if (error == 0 || !retry_after_failure(error)) return error;
  }
}
