// Replacing a name by a new file through a temporary name, and removing that name when a
// signal ends the program first.

#include "dos_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "dos_path.h"
#include "dos_services.h"

namespace {

constexpr int name_attempts = 100;
constexpr int random_characters = 6;
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

host_path recorded;  // the temporary name, written before the file is made under it
volatile sig_atomic_t temporary_exists = 0;

void hold_signals(sigset_t* previous) {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, previous);
}

void release_signals(const sigset_t* previous) {
  sigprocmask(SIG_SETMASK, previous, nullptr);
}

// ".NAME." beside the name, and where the random characters go; false when it does not fit.
bool temporary_prefix(const char* path, host_path* name, size_t* random_at) {
  const char* slash = strrchr(path, '/');
  const int name_at = slash ? static_cast<int>(slash - path + 1) : 0;
  const int length =
      snprintf(name->text, sizeof name->text, "%.*s.%s.", name_at, path, path + name_at);
  if (length < 0 || static_cast<size_t>(length) + random_characters >= sizeof name->text)
    return false;
  *random_at = static_cast<size_t>(length);
  return true;
}

void fill_random(char* out) {
  unsigned char bytes[random_characters];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long mix =
        static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20);
    for (unsigned char& byte : bytes) {
      byte = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ul + 1442695040888963407ul;
    }
  }
  for (int i = 0; i < random_characters; ++i)
    out[i] = alphabet[bytes[i] % (sizeof alphabet - 1)];
  out[random_characters] = '\0';
}

// Made under a fresh temporary name, which is then recorded as existing.
int make_temporary(const char* path, mode_t mode) {
  host_path name;
  size_t random_at = 0;
  if (!temporary_prefix(path, &name, &random_at)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  for (int attempt = 0; attempt < name_attempts; ++attempt) {
    fill_random(name.text + random_at);
    sigset_t previous;
    hold_signals(&previous);
    memcpy(recorded.text, name.text, random_at + random_characters + 1);
    const int descriptor =
        open(recorded.text, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    const int error = errno;
    temporary_exists = descriptor >= 0;
    release_signals(&previous);
    if (descriptor >= 0) return descriptor;
    if (error != EEXIST) {
      errno = error;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

// Renamed over path, or removed; no longer recorded either way. 0 or the errno of the failure.
int retire_temporary(const char* path, bool rename_it) {
  sigset_t previous;
  hold_signals(&previous);
  int error = 0;
  if (!rename_it || rename(recorded.text, path) != 0) {
    error = rename_it ? errno : 0;
    unlink(recorded.text);
  }
  temporary_exists = 0;
  release_signals(&previous);
  return error;
}

}  // namespace

int replace_with_new_file(const char* path, mode_t mode, bool exact_mode) {
  const int descriptor = make_temporary(path, exact_mode ? 0600 : mode);
  if (descriptor < 0) return -1;
  const bool mode_set = !exact_mode || fchmod(descriptor, mode) == 0;
  const int error = mode_set ? retire_temporary(path, true) : errno;
  if (!mode_set) retire_temporary(path, false);
  if (error == 0) return descriptor;
  close(descriptor);
  errno = error;
  return -1;
}

void dos_signal_cleanup() {
  if (!temporary_exists) return;
  const int saved_errno = errno;
  unlink(recorded.text);
  errno = saved_errno;
}
