#pragma once
// The red retry-or-terminate dialog that answers a DOS critical error. Returns answer_retry or
// answer_terminate (after clearing the screen, writing "Installation terminated!" and making
// the root the current directory), never answer_fail. The screen it leaves is shown before it
// returns (console_show_now), for the call repeated or the end of the program.

#include "critical_error.h"

critical_error_answer disk_error_prompt();
