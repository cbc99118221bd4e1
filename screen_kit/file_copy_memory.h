#pragma once
// The allocator behind the copy's far buffer: far_alloc and far_free, held in a swappable pair
// so that tests can refuse the buffer and see that every block handed out is freed again.

#include <stdint.h>

#include "dos_services.h"

struct copy_buffer_allocator {
  far_ptr (*allocate)(uint32_t bytes);  // far_alloc unless swapped
  void (*release)(far_ptr block);       // far_free unless swapped; a null block is ignored
};

extern copy_buffer_allocator copy_buffer_memory;
