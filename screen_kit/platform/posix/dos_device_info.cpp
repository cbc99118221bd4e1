// What a handle is open on (DOS IOCTL 4400h), told by its descriptor.

#include <errno.h>
#include <sys/stat.h>

#include "dos_errors.h"
#include "dos_retry.h"
#include "dos_services.h"

namespace {

int read_device_info(uint16_t handle, uint16_t* info) {
  struct stat opened;
  if (fstat(handle, &opened) != 0) return errno;
  *info = S_ISREG(opened.st_mode) ? 0 : dos_device_handle;
  return 0;
}

}  // namespace

uint16_t dos_get_device_info(uint16_t handle, uint16_t* info) {
  const int error = run_attempts(dos_call::get_device_info, nullptr, handle,
                                 [&] { return read_device_info(handle, info); });
  return dos_error_for(error, dos_call::get_device_info);
}
