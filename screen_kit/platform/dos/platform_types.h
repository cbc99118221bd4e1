#pragma once
// Types of the DOS services that differ by target: here, real-mode DOS.

#include <stdint.h>

// A real-mode address, segment in the high word and offset in the low one. Code outside the
// DOS layer only passes it on and compares it with nullptr; real_mode_address.h takes it apart.
struct far_memory;
using far_ptr = far_memory*;

// DOS keeps a file's time in its packed words alone: nothing more to carry.
struct file_stamp_exact {};
