#pragma once
// Installs critical_error_handler as the platform's critical-error hook (interrupt 0x24 on DOS;
// on POSIX, the hook that the DOS services call when an error is one the user may remedy). The
// handler shows disk_error_prompt and acts on its answer: retry the failed call, or end the
// program with exit_terminated. It stays installed until the program ends.

void install_critical_error_handler();
