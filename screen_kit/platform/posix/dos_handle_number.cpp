// Descriptors as DOS handle numbers.

#include "dos_handle_number.h"

#include <errno.h>
#include <unistd.h>

int handle_for_descriptor(int descriptor, uint16_t* handle) {
  // Closed here because the caller gets no handle to close it by; *handle stays unwritten.
  if (descriptor > 0xFFFF) {
    close(descriptor);
    return EMFILE;
  }
  *handle = static_cast<uint16_t>(descriptor);
  return 0;
}
