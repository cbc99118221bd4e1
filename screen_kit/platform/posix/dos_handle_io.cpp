// Reading, writing, seeking and closing handles (DOS functions 3Fh, 40h, 42h, 3Eh).

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos_delivered_file.h"
#include "dos_errors.h"
#include "dos_handle_state.h"
#include "dos_retry.h"
#include "dos_services.h"

namespace {

// An open handle used against its access mode (a write to a handle opened for reading): DOS
// reports access denied, and only a handle that is not open at all is an invalid one.
int against_access_mode(int error, uint16_t handle) {
  return error == EBADF && fcntl(handle, F_GETFD) != -1 ? EACCES : error;
}

// From the position a seek left pending, if there is one, which then moves on by what was read.
ssize_t read_some(uint16_t handle, uint8_t* into, size_t count) {
  off_t position;
  if (!handle_pending_position(handle, &position)) return read(handle, into, count);
  const ssize_t got = pread(handle, into, count, position);
  if (got > 0) handle_set_pending_position(handle, position + got);
  return got;
}

// Until count bytes are read or the file ends; what was read stays read if a later attempt
// is repeated, so a retry goes on where the failure came. A regular file gives fewer bytes than
// asked only at its end (read(2)), so no further read is needed to see the end there.
int read_fully(uint16_t handle, far_ptr buffer, uint16_t count, uint16_t* done) {
  while (*done < count) {
    const ssize_t got = read_some(handle, buffer + *done, count - *done);
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return against_access_mode(errno, handle);
    }
    *done = static_cast<uint16_t>(*done + got);
    if (*done < count && handle_is_regular_file(handle)) return 0;
  }
  return 0;
}

int write_fully(uint16_t handle, const uint8_t* buffer, uint16_t count, uint16_t* done) {
  if (const int error = handle_apply_pending_position(handle)) return error;
  while (*done < count) {
    const ssize_t put = write(handle, buffer + *done, count - *done);
    if (put == 0) return ENOSPC;
    if (put < 0) {
      if (errno == EINTR) continue;
      return against_access_mode(errno, handle);
    }
    *done = static_cast<uint16_t>(*done + put);
  }
  return 0;
}

// A write of 0 bytes cuts a file at the current position, as on DOS.
int cut_at_position(uint16_t handle) {
  struct stat info;
  if (fstat(handle, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return 0;
  if (const int error = handle_apply_pending_position(handle)) return error;
  const off_t position = lseek(handle, 0, SEEK_CUR);
  if (position < 0 || ftruncate(handle, position) != 0) return errno;
  return 0;
}

bool is_disk_full(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

int whence_for(uint8_t origin) {
  if (origin == dos_seek_current) return SEEK_CUR;
  if (origin == dos_seek_end) return SEEK_END;
  return SEEK_SET;
}

// A seek from the start or from a pending position of a regular file, to a position DOS can
// report, is only noted: the next read takes it. Any other is the system's, after the pending
// position.
bool note_seek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t* position) {
  if (!handle_is_regular_file(handle)) return false;
  off_t from = 0;
  if (origin != dos_seek_start &&
      !(origin == dos_seek_current && handle_pending_position(handle, &from)))
    return false;
  const off_t target = from + offset;
  if (target < 0 || target > 0xFFFFFFFF) return false;
  handle_set_pending_position(handle, target);
  *position = static_cast<uint32_t>(target);
  return true;
}

int seek_to(uint16_t handle, int32_t offset, uint8_t origin, uint32_t* position) {
  if (origin > dos_seek_end) return EINVAL;
  if (note_seek(handle, offset, origin, position)) return 0;
  if (const int error = handle_apply_pending_position(handle)) return error;
  const off_t reached = lseek(handle, offset, whence_for(origin));
  if (reached < 0) return errno;
  if (reached > 0xFFFFFFFF) return EOVERFLOW;
  *position = static_cast<uint32_t>(reached);
  return 0;
}

}  // namespace

uint16_t dos_read(uint16_t handle, far_ptr buffer, uint16_t count, uint16_t* done) {
  uint16_t got = 0;
  const int error = run_attempts(dos_call::read, nullptr, handle,
                                 [&] { return read_fully(handle, buffer, count, &got); });
  *done = got;
  return dos_error_for(error, dos_call::read);
}

// A full disk is no error on DOS: the write reports fewer bytes than asked for.
uint16_t dos_write(uint16_t handle, far_ptr buffer, uint16_t count, uint16_t* done) {
  uint16_t put = 0;
  const int error = run_attempts(dos_call::write, nullptr, handle, [&] {
    return count == 0 ? cut_at_position(handle) : write_fully(handle, buffer, count, &put);
  });
  *done = put;
  if (error == 0 || is_disk_full(error)) return dos_ok;
  return dos_error_for(error, dos_call::write);
}

uint16_t dos_seek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t* position) {
  const int error = run_attempts(dos_call::seek, nullptr, handle,
                                 [&] { return seek_to(handle, offset, origin, position); });
  return dos_error_for(error, dos_call::seek);
}

// Linux releases the descriptor even when close reports an error, so only a failure that the
// seam injects (and the descriptor still open) can be repeated.
uint16_t dos_close(uint16_t handle) {
  forget_delivered_file();
  for (;;) {
    const int injected = injected_fault(dos_call::close, nullptr, handle);
    if (injected == 0) break;
    if (!retry_after_failure(injected)) return dos_error_for(injected, dos_call::close);
  }
  handle_closed(handle);
  if (close(handle) == 0 || errno == EINTR) return dos_ok;
  return dos_error_for(errno, dos_call::close);
}
