// Far memory is the ordinary heap on POSIX.

#include <stdlib.h>
#include <string.h>

#include "dos_services.h"

// Blocks come straight from malloc and go back through free; a request for zero bytes asks for
// one, so null means only failure.
far_ptr far_alloc(uint32_t bytes) {
  return static_cast<far_ptr>(malloc(bytes ? bytes : 1));
}

void far_free(far_ptr block) {
  free(block);
}

far_ptr far_pointer_to(void* near_memory) {
  return static_cast<far_ptr>(near_memory);
}

// The two ranges must not overlap, as memcpy requires.
void far_to_near(void* destination, far_ptr source, uint16_t count) {
  memcpy(destination, source, count);
}

void near_to_far(far_ptr destination, const void* source, uint16_t count) {
  memcpy(destination, source, count);
}
