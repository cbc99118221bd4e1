#pragma once
// Types of the DOS services that differ by target: here, POSIX.

#include <stdint.h>

// Far memory is ordinary heap memory on POSIX.
using far_ptr = uint8_t*;

// The file system's modification time, kept exactly so a copy is not rounded to DOS's 2 s.
struct file_stamp_exact {
  int64_t seconds;
  int32_t nanoseconds;
};
