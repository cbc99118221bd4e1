// A file's date and time (DOS function 5700h, 5701h), with the exact modification time kept
// beside DOS's packed words so that a copy keeps its source's time to the nanosecond.

#include <errno.h>
#include <sys/stat.h>

#include "dos_clock.h"
#include "dos_errors.h"
#include "dos_retry.h"
#include "dos_services.h"

namespace {

constexpr int32_t nanoseconds_per_second = 1000000000;

int read_stamp(uint16_t handle, file_stamp* stamp) {
  struct stat info;
  if (fstat(handle, &info) != 0) return errno;
  pack_dos_time(info.st_mtim.tv_sec, &stamp->time, &stamp->date);
  stamp->exact.seconds = info.st_mtim.tv_sec;
  stamp->exact.nanoseconds = static_cast<int32_t>(info.st_mtim.tv_nsec);
  stamp->exact.known = true;
  return 0;
}

// The modification time changes; the access time stays as it is.
int write_stamp(uint16_t handle, const file_stamp* stamp) {
  timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
  if (stamp->exact.known) {
    if (stamp->exact.nanoseconds < 0 || stamp->exact.nanoseconds >= nanoseconds_per_second)
      return EINVAL;
    times[1].tv_sec = static_cast<time_t>(stamp->exact.seconds);
    times[1].tv_nsec = stamp->exact.nanoseconds;
  } else {
    times[1].tv_sec = unpack_dos_time(stamp->time, stamp->date);
    if (times[1].tv_sec == static_cast<time_t>(-1)) return EINVAL;
  }
  return futimens(handle, times) == 0 ? 0 : errno;
}

}  // namespace

uint16_t dos_get_file_stamp(uint16_t handle, file_stamp* stamp) {
  const int error = run_attempts(dos_call::get_file_stamp, nullptr, handle,
                                 [&] { return read_stamp(handle, stamp); });
  return dos_error_for(error, dos_call::get_file_stamp);
}

uint16_t dos_set_file_stamp(uint16_t handle, const file_stamp* stamp) {
  const int error = run_attempts(dos_call::set_file_stamp, nullptr, handle,
                                 [&] { return write_stamp(handle, stamp); });
  return dos_error_for(error, dos_call::set_file_stamp);
}
