#pragma once
// Types of the DOS services that differ by target: here, POSIX.

#include <stdint.h>

// Far memory is ordinary heap memory on POSIX.
using far_ptr = uint8_t*;

// The file system's modification time, kept exactly so a copy is not rounded to DOS's 2 s.
// dos_get_file_stamp fills it beside the packed words and sets known. dos_set_file_stamp sets
// it, to the nanosecond, when known is set, whatever the time (1970-01-01 00:00:00.0 is a time
// like any other); otherwise only the packed words are known, and the time they give (local
// time, even seconds) is set.
struct file_stamp_exact {
  int64_t seconds;
  int32_t nanoseconds;
  bool known;
};
