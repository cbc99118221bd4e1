#pragma once
// The number of a DOS handle on POSIX: the file descriptor itself.

#include <stdint.h>

// The handle for a freshly opened descriptor; a descriptor beyond 16 bits is closed and
// reported as EMFILE (DOS has no such handle numbers). Returns 0 or the errno.
int handle_for_descriptor(int descriptor, uint16_t* handle);
