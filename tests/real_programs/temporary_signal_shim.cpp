// Preloaded into a real program by the temporary-file signal tests: raises signal
// TEMPORARY_SIGNAL in the program itself at the moment TEMPORARY_SIGNAL_AT names, while a
// replacement's temporary file is being made or exists:
//   open    the exclusive open that makes a dot-file (the temporary ".NAME.XXXXXX");
//   fchmod  the change of mode given to the temporary file of a file with other names.
// The call then goes to the C library unchanged. Once only.

#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

bool raised = false;

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void raise_at(const char* moment) {
  const char* at = getenv("TEMPORARY_SIGNAL_AT");
  const char* number = getenv("TEMPORARY_SIGNAL");
  if (raised || !at || !number || strcmp(at, moment) != 0) return;
  raised = true;
  raise(atoi(number));
}

bool makes_temporary(const char* path, int flags) {
  const char* slash = path ? strrchr(path, '/') : nullptr;
  const char* name = slash ? slash + 1 : path;
  return name && name[0] == '.' && (flags & O_CREAT) && (flags & O_EXCL);
}

using open_type = int (*)(const char*, int, ...);

int open_watched(const char* function, const char* path, int flags, va_list arguments) {
  const mode_t mode = (flags & O_CREAT) ? va_arg(arguments, mode_t) : 0;
  if (makes_temporary(path, flags)) raise_at("open");
  return real<open_type>(function)(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int descriptor = open_watched("open", path, flags, arguments);
  va_end(arguments);
  return descriptor;
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int descriptor = open_watched("open64", path, flags, arguments);
  va_end(arguments);
  return descriptor;
}

int fchmod(int descriptor, mode_t mode) {
  raise_at("fchmod");
  return real<int (*)(int, mode_t)>("fchmod")(descriptor, mode);
}

}  // extern "C"
