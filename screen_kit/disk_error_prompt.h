#pragma once
// The red retry-or-terminate dialog that answers a DOS critical error. Returns the DOS action
// code: 1 retry, 2 terminate (after clearing the screen, writing "Installation terminated!" and
// making the root the current directory).

#include <stdint.h>

uint8_t disk_error_prompt();
