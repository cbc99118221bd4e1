// malloc, realloc and free over the program's one near heap.

#include <stdlib.h>

#include "near_heap.h"

namespace {

near_heap program_heap;  // empty until the start-up code gives it its region

}  // namespace

// Called by the start-up code before the static constructors and main: begin is the end of the
// uninitialised data, end the stack's lower limit.
extern "C" void runtime_start_heap(void* begin, void* end) {
  near_heap_start(&program_heap, begin, end);
}

void* malloc(size_t bytes) {
  return near_heap_allocate(&program_heap, bytes);
}

void* realloc(void* block, size_t bytes) {
  return near_heap_resize(&program_heap, block, bytes);
}

void free(void* block) {
  near_heap_release(&program_heap, block);
}
