#pragma once
// What the critical-error handler leaves for the DOS services.
//
// DOS documents only its functions 01h-0Ch, 30h and 59h as usable inside its critical-error
// handler, so the handler makes no other DOS call: while the prompt runs, dos_chdir only notes
// the change to the root that its terminate answer asks for. After terminate the failed call
// comes back into dos_call, which cuts the files being written to their length
// (written_files.h), changes to the root and ends the program: DOS returns it
// where DOS allows "fail", and where it does not, the handler leaves DOS's frames and resumes
// the program at the return of the call as if DOS had failed it (RBIL's "return to the
// application"; DOS is whole again at the next function above 0Ch). From the terminate answer
// on, the program is ending: a critical error of the clean-up or of the exit is failed without
// the prompt.

extern bool critical_error_running;  // the handler is showing the prompt
extern bool root_change_deferred;    // dos_chdir("\") was asked for meanwhile
extern bool termination_pending;     // the failed call has to end the program when it is back
extern bool program_ending;          // terminate was answered: no further prompt
extern bool exit_started;            // dos_exit is in DOS: no call left to resume

// Cuts the files being written to their length, makes the directory change that dos_chdir
// noted, then ends the program with exit_terminated.
[[noreturn]] void end_after_terminate_answer();
