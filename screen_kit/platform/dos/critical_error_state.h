#pragma once
// What the critical-error handler leaves for the DOS services.
//
// DOS allows no file service inside its critical-error handler, yet the prompt's terminate
// answer changes to the root directory there. So while the handler runs, dos_chdir only notes
// the change; the handler answers DOS with "fail" where DOS allows it, DOS returns the failed
// call into our services, and they change to the root and end the program. Where DOS does not
// allow "fail", the handler makes the change itself and answers "abort".

extern bool critical_error_running;  // the handler is showing the prompt
extern bool root_change_deferred;    // dos_chdir("\") was asked for meanwhile
extern bool termination_requested;   // the prompt answered terminate, DOS was told "fail"

// Makes the directory change that dos_chdir noted, then ends the program with exit_terminated.
[[noreturn]] void end_after_terminate_answer();
// Makes the directory change that dos_chdir noted, if any, right away through DOS.
void make_deferred_root_change();
