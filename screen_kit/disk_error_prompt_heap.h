#pragma once
// Where disk_error_prompt takes its 730-byte save block from: malloc and free unless a test
// puts other functions in place (to count the calls, or to make the allocation fail). When
// allocate returns null the prompt uses a static block of its own instead, which is safe
// because the prompt is never re-entered.

#include <stddef.h>

struct save_block_heap {
  void* (*allocate)(size_t bytes);
  void (*release)(void* block);
};

// null puts malloc and free back.
void disk_error_prompt_set_heap(const save_block_heap* heap);
