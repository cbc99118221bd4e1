// Opening an existing file (DOS function 3Dh) and creating one (3Ch).
//
// What a name leads to is decided on the descriptor that the open gave (fstat), never on an
// earlier look at the name: another program may change the name in between.
//
// A read-only file is one without any write permission bit. DOS refuses to write to it, so the
// bits are checked here as well: the kernel would let root write to it anyway.

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos_delivered_file.h"
#include "dos_errors.h"
#include "dos_handle_number.h"
#include "dos_handle_state.h"
#include "dos_name_index.h"
#include "dos_path.h"
#include "dos_replace.h"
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
int admit_opened(int descriptor, const struct stat& info, uint8_t mode) {
  if (is_no_file(info.st_mode)) return EACCES;
  if (mode != dos_read_access && (info.st_mode & write_bits) == 0) return EACCES;
  if (S_ISREG(info.st_mode)) return 0;
  return fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0 ? 0 : errno;
}

// The opened descriptor as a handle, noted as what it is; closed on failure.
int take_descriptor(int descriptor, bool regular_file, uint16_t* handle) {
  if (const int error = handle_for_descriptor(descriptor, handle)) return error;
  handle_opened(*handle, regular_file);
  return 0;
}

int close_for(int descriptor, int error) {
  close(descriptor);
  return error;
}

// The name as given, when the last listing had a regular file of exactly that name, opened at
// once: a regular file under the name as given is what resolve_case chooses, whatever else
// differs from it only in case, and the descriptor tells that it is one. -1 when it is not, or
// the open fails: the lookup decides then.
int open_listed_file(const host_path& path, int flags, struct stat* info) {
  const char* slash = strrchr(path.text, '/');
  if (!listed_as_regular_file(slash ? slash + 1 : path.text)) return -1;
  const int descriptor = open_interruptible(path.text, flags);
  if (descriptor < 0) return -1;
  if (fstat(descriptor, info) == 0 && S_ISREG(info->st_mode)) return descriptor;
  close(descriptor);
  return -1;
}

// The entry that the search delivered last under this DOS name, opened for reading where the
// search found it (dos_delivered_file.h). Only a regular file is taken, as the search takes only
// those: anything else put under the name since is refused (EACCES), so that a scan never reads
// a device or waits for one. 0 with *descriptor -1 when the name is not the one delivered, or
// that entry does not open: the lookup decides then.
int open_delivered_file(const host_path& path, uint8_t mode, int flags, int* descriptor,
                        struct stat* info) {
  *descriptor = -1;
  host_path listed;
  if (mode != dos_read_access || !take_delivered_file(path.text, &listed)) return 0;
  const int opened = open_interruptible(listed.text, flags);
  if (opened < 0) return 0;
  if (fstat(opened, info) != 0) return close_for(opened, errno);
  if (!S_ISREG(info->st_mode)) return close_for(opened, EACCES);
  *descriptor = opened;
  return 0;
}

// Opened without blocking, so a FIFO put in a file's place never makes the program wait for its
// other end.
int open_existing(const char* dos_path, uint8_t mode, uint16_t* handle) {
  host_path path;
  if (!translate_dos_path(dos_path, &path)) return errno;
  const int flags = access_flags(mode) | O_NONBLOCK | common_flags;
  struct stat info;
  int descriptor;
  if (const int error = open_delivered_file(path, mode, flags, &descriptor, &info)) return error;
  if (descriptor < 0) descriptor = open_listed_file(path, flags, &info);
  if (descriptor < 0) {
    if (const int error = resolve_case(&path, entry_kind::file)) return error;
    descriptor = open_interruptible(path.text, flags);
    if (descriptor < 0) return open_failure(path.text, errno);
    if (fstat(descriptor, &info) != 0) return close_for(descriptor, errno);
  }
  if (const int error = admit_opened(descriptor, info, mode)) return close_for(descriptor, error);
  return take_descriptor(descriptor, S_ISREG(info.st_mode), handle);
}

// What the name holds when it is no regular file of one name: a link is replaced by a new file
// (never written through), a device is used as it is, anything else is refused. Returns the
// descriptor to write, or -1 with errno; the one given is closed unless it is returned.
int create_over_other(int descriptor, const char* path, const struct stat& info,
                      bool* regular_file) {
  if (S_ISREG(info.st_mode)) {  // with other names: they keep the old file, and its mode
    close(descriptor);
    return replace_with_new_file(path, info.st_mode & 0777, true);
  }
  if (S_ISCHR(info.st_mode) && admit_opened(descriptor, info, dos_read_write) == 0) {
    *regular_file = false;
    return descriptor;
  }
  close(descriptor);
  errno = EACCES;
  return -1;
}

// The entry at the name, opened as one step with a new file made if there is none: links are
// not followed and nothing is cut. The decision is the descriptor's: a regular file of one name
// is cut to length 0 (its attribute stays as it is); anything else as create_over_other says.
// A name changed between any earlier look at it and this open is therefore never written
// through.
int open_for_create(const char* path, mode_t mode, bool* regular_file) {
  const int descriptor =
      open_interruptible(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | common_flags, mode);
  if (descriptor < 0) {
    struct stat info;
    if (errno == ELOOP && lstat(path, &info) == 0 && S_ISLNK(info.st_mode))
      return replace_with_new_file(path, mode, false);
    if (errno == EISDIR) errno = EACCES;
    if (errno == ENXIO) errno = open_failure(path, errno);
    return -1;
  }
  struct stat info;
  if (fstat(descriptor, &info) != 0) {
    errno = close_for(descriptor, errno);
    return -1;
  }
  if (S_ISREG(info.st_mode) && (info.st_mode & write_bits) == 0) {
    errno = close_for(descriptor, EACCES);
    return -1;
  }
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1)
    return create_over_other(descriptor, path, info, regular_file);
  if (info.st_size > 0 && ftruncate(descriptor, 0) != 0) {
    errno = close_for(descriptor, errno);
    return -1;
  }
  return descriptor;
}

int create_file(const char* dos_path, uint16_t attrib, uint16_t* handle) {
  host_path path;
  if (!translate_dos_path(dos_path, &path)) return errno;
  const int lookup = resolve_case(&path, entry_kind::file);  // the existing file whatever its case
  if (lookup != 0 && lookup != ENOENT) return lookup;
  injected_step(dos_step::create_after_lookup, path.text);
  const mode_t mode = (attrib & dos_read_only) ? 0444 : 0666;  // less the umask
  bool regular_file = true;
  const int descriptor = open_for_create(path.text, mode, &regular_file);
  if (descriptor < 0) return errno;
  return take_descriptor(descriptor, regular_file, handle);
}

}  // namespace

uint16_t dos_open(const char* path, uint8_t mode, uint16_t* handle) {
  if (mode > dos_read_write) return dos_invalid_access;
  const int error = run_attempts(dos_call::open, path, 0, [&] {
    const int failure = open_existing(path, mode, handle);
    forget_delivered_file();  // what the open did not take
    return failure;
  });
  return dos_error_for(error, dos_call::open);
}

uint16_t dos_create(const char* path, uint16_t attrib, uint16_t* handle) {
  const int error =
      run_attempts(dos_call::create, path, 0, [&] { return create_file(path, attrib, handle); });
  return dos_error_for(error, dos_call::create);
}
