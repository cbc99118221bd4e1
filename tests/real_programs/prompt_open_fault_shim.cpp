// Preloaded into a real program by the prompt's terminal tests: fails the first
// PROMPT_FAULT_TIMES opens of the file named PROMPT_FAULT_NAME (its last path component, as
// given) with errno PROMPT_FAULT_ERRNO (EIO unless set), as a failing drive would. Every other
// open goes to the C library unchanged. Each failure appends a line to PROMPT_FAULT_LOG when set.
// Just before the first open for reading of the file named SWAP_ON_OPEN_NAME, the name is made a
// symbolic link to SWAP_ON_OPEN_TARGET instead, as another program could do between the directory
// search and that open.

#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

int failures_left = -1;  // read from the environment on the first open
bool swapped = false;

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using open_type = int (*)(const char*, int, ...);
using openat_type = int (*)(int, const char*, int, ...);

const char* last_component(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void log_failure(const char* function, const char* path) {
  const char* log_path = getenv("PROMPT_FAULT_LOG");
  if (!log_path) return;
  // Through the C library's own open, so writing the log is never an open this shim watches.
  const int fd = real<open_type>("open")(log_path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  dprintf(fd, "%s %s\n", function, path);
  close(fd);
}

// True when this open is to fail; errno is then set.
bool fail_this_open(const char* function, const char* path) {
  const char* name = getenv("PROMPT_FAULT_NAME");
  if (!name || !path || strcmp(last_component(path), name) != 0) return false;
  if (failures_left < 0) {
    const char* times = getenv("PROMPT_FAULT_TIMES");
    failures_left = times ? atoi(times) : 1;
  }
  if (failures_left == 0) return false;
  --failures_left;
  log_failure(function, path);
  const char* error = getenv("PROMPT_FAULT_ERRNO");
  errno = error ? atoi(error) : EIO;
  return true;
}

void swap_before(const char* path, int flags) {
  const char* name = getenv("SWAP_ON_OPEN_NAME");
  const char* target = getenv("SWAP_ON_OPEN_TARGET");
  if (swapped || !name || !target || !path || (flags & O_ACCMODE) != O_RDONLY) return;
  if (strcmp(last_component(path), name) != 0) return;
  swapped = true;
  if (unlink(path) == 0) (void)symlink(target, path);
}

mode_t mode_argument(int flags, va_list arguments) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  swap_before(path, flags);
  if (fail_this_open("open", path)) return -1;
  return real<open_type>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  swap_before(path, flags);
  if (fail_this_open("open64", path)) return -1;
  return real<open_type>("open64")(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  swap_before(path, flags);
  if (fail_this_open("openat", path)) return -1;
  return real<openat_type>("openat")(directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  swap_before(path, flags);
  if (fail_this_open("openat64", path)) return -1;
  return real<openat_type>("openat64")(directory, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
  if (fail_this_open("creat", path)) return -1;
  return real<int (*)(const char*, mode_t)>("creat")(path, mode);
}

}  // extern "C"
