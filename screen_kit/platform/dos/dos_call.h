#pragma once
// The DOS services' way into int 21h.

#include <stdint.h>

#include "real_mode_call.h"

// Runs int 21h on the image and returns 0, or DOS's error code when the carry is set. When the
// user answered terminate at the disk error prompt during the call, it does not return: the
// current drive's root becomes the current directory and the program ends (critical_error.h).
uint16_t dos_call(real_mode_registers* registers);
