// Opening an existing file (DOS function 3Dh) and creating one (3Ch).
//
// A read-only file is one without any write permission bit. DOS refuses to write to it, so the
// bits are checked here as well: the kernel would let root write to it anyway.

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos_errors.h"
#include "dos_handle_number.h"
#include "dos_path.h"
#include "dos_retry.h"
#include "dos_services.h"

namespace {

constexpr mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr int common_flags = O_CLOEXEC | O_NOCTTY;

int access_flags(uint8_t mode) {
  if (mode == dos_write_access) return O_WRONLY;
  if (mode == dos_read_write) return O_RDWR;
  return O_RDONLY;
}

// open, again when a signal interrupts it.
int open_interruptible(const char* path, int flags, mode_t mode = 0) {
  int descriptor;
  do
    descriptor = open(path, flags, mode);
  while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

bool is_no_file(mode_t kind) {
  return S_ISFIFO(kind) || S_ISSOCK(kind) || S_ISDIR(kind);
}

// Why a non-blocking open failed. A FIFO without a reader, opened for writing, and a socket
// both give ENXIO, which would otherwise read as a drive that is not ready.
int open_failure(const char* path, int error) {
  struct stat info;
  if (error == ENXIO && stat(path, &info) == 0 && is_no_file(info.st_mode)) return EACCES;
  return error;
}

// Whether DOS would open what was opened, and if so, ready for use: DOS opens neither FIFOs,
// sockets or directories, which are no files to it, nor, for writing, read-only files. Reads and
// writes of what it opens block as usual again: only a device needs the flag taken back, as a
// regular file never waits, with or without it (open(2)). 0, or the errno.
int admit_opened(int descriptor, uint8_t mode) {
  struct stat info;
  if (fstat(descriptor, &info) != 0) return errno;
  if (is_no_file(info.st_mode)) return EACCES;
  if (mode != dos_read_access && (info.st_mode & write_bits) == 0) return EACCES;
  if (S_ISREG(info.st_mode)) return 0;
  return fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0 ? 0 : errno;
}

// Opened without blocking, so a FIFO put in a file's place never makes the program wait for its
// other end.
int open_existing(const char* dos_path, uint8_t mode, uint16_t* handle) {
  host_path path;
  if (!translate_dos_path(dos_path, &path)) return errno;
  if (const int error = resolve_case(&path, entry_kind::file)) return error;
  const int descriptor =
      open_interruptible(path.text, access_flags(mode) | O_NONBLOCK | common_flags);
  if (descriptor < 0) return open_failure(path.text, errno);
  if (const int error = admit_opened(descriptor, mode)) {
    close(descriptor);
    return error;
  }
  return handle_for_descriptor(descriptor, handle);
}

// A new file; the name must not exist, not even as a dangling link.
int create_new(const char* path, mode_t mode) {
  return open_interruptible(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | common_flags, mode);
}

// A new file in place of a regular one that has other names (hard links): made beside it under
// a temporary name with the same permissions, then renamed over it. The other names keep the old
// file and its bytes, and a failure leaves the name as it was. The temporary name is a dot-file,
// which has no DOS name, so a search never delivers one that a crash left behind.
int replace_linked_file(const char* path, const struct stat& info) {
  const char* slash = strrchr(path, '/');
  const int name_at = slash ? static_cast<int>(slash - path + 1) : 0;
  host_path temporary;
  const int length = snprintf(temporary.text, sizeof temporary.text, "%.*s.%s.XXXXXX", name_at,
                              path, path + name_at);
  if (length < 0 || static_cast<size_t>(length) >= sizeof temporary.text) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int descriptor = mkostemp(temporary.text, O_CLOEXEC);
  if (descriptor < 0) return -1;
  if (fchmod(descriptor, info.st_mode & 0777) == 0 && rename(temporary.text, path) == 0)
    return descriptor;
  const int error = errno;
  unlink(temporary.text);
  close(descriptor);
  errno = error;
  return -1;
}

// An existing entry at the name: a regular file is cut to length 0 (its attribute stays as it
// is), or replaced when it has other names; a link is replaced by a new file; neither is ever
// written through. A device is opened as it is; anything else is refused.
int open_for_create(const char* path, const struct stat& info, mode_t mode) {
  if (S_ISLNK(info.st_mode)) {
    if (unlink(path) != 0) return -1;
    return create_new(path, mode);
  }
  if (S_ISREG(info.st_mode)) {
    if ((info.st_mode & write_bits) == 0) {
      errno = EACCES;
      return -1;
    }
    if (info.st_nlink > 1) return replace_linked_file(path, info);
    return open_interruptible(path, O_RDWR | O_TRUNC | O_NOFOLLOW | common_flags);
  }
  if (S_ISCHR(info.st_mode)) return open_interruptible(path, O_RDWR | common_flags);
  errno = EACCES;
  return -1;
}

int create_file(const char* dos_path, uint16_t attrib, uint16_t* handle) {
  host_path path;
  if (!translate_dos_path(dos_path, &path)) return errno;
  const int lookup = resolve_case(&path, entry_kind::file);  // the existing file whatever its case
  if (lookup != 0 && lookup != ENOENT) return lookup;
  const mode_t mode = (attrib & dos_read_only) ? 0444 : 0666;  // less the umask
  struct stat info;
  const int descriptor = lstat(path.text, &info) == 0 ? open_for_create(path.text, info, mode)
                                                      : create_new(path.text, mode);
  if (descriptor < 0) return errno;
  return handle_for_descriptor(descriptor, handle);
}

}  // namespace

uint16_t dos_open(const char* path, uint8_t mode, uint16_t* handle) {
  if (mode > dos_read_write) return dos_invalid_access;
  const int error =
      run_attempts(dos_call::open, path, 0, [&] { return open_existing(path, mode, handle); });
  return dos_error_for(error, dos_call::open);
}

uint16_t dos_create(const char* path, uint16_t attrib, uint16_t* handle) {
  const int error =
      run_attempts(dos_call::create, path, 0, [&] { return create_file(path, attrib, handle); });
  return dos_error_for(error, dos_call::create);
}
