#pragma once
// DOS handles on POSIX are the file descriptors themselves.

#include <stdint.h>

// The handle for a freshly opened descriptor; a descriptor beyond 16 bits is closed and
// reported as EMFILE (DOS has no such handle numbers). Returns 0 or the errno.
int handle_for_descriptor(int descriptor, uint16_t* handle);
