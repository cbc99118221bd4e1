// Preloaded into a real program by the tests of what the terminal shows during file work: holds
// each write to the file named WRITE_GATE_NAME (the last component of the path the descriptor
// has) until a byte can be read from the pipe WRITE_GATE_FIFO, so that a test keeps the work
// going for as long as it looks at the screen; once the pipe's writers are gone, every further
// write goes through. The first WRITE_GATE_FAULTS writes to that file (0 unless set) fail with
// EIO instead, without waiting, as a failing drive's would. Every other write goes to the C
// library unchanged.

#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using write_type = ssize_t (*)(int, const void*, size_t);

int gate_fd = -1;        // the pipe, opened at the first write it holds
bool gate_open = false;  // the pipe's writers are gone
int faults_left = -1;    // read from the environment at the first write to the file

bool writes_to_named_file(int fd) {
  const char* name = getenv("WRITE_GATE_NAME");
  if (!name) return false;
  char link[64], target[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  const char* slash = strrchr(target, '/');
  return strcmp(slash ? slash + 1 : target, name) == 0;
}

bool take_fault() {
  if (faults_left < 0) {
    const char* faults = getenv("WRITE_GATE_FAULTS");
    faults_left = faults ? atoi(faults) : 0;
  }
  if (faults_left == 0) return false;
  --faults_left;
  return true;
}

// Waits for the test's byte; a signal's interruption waits on, as the write itself would have.
void pass_gate() {
  if (gate_open) return;
  if (gate_fd < 0) {
    const char* fifo = getenv("WRITE_GATE_FIFO");
    if (!fifo || (gate_fd = open(fifo, O_RDONLY | O_CLOEXEC)) < 0) {
      gate_open = true;
      return;
    }
  }
  char byte;
  ssize_t got;
  do
    got = read(gate_fd, &byte, 1);
  while (got < 0 && errno == EINTR);
  if (got <= 0) gate_open = true;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  if (writes_to_named_file(fd)) {
    if (take_fault()) {
      errno = EIO;
      return -1;
    }
    pass_gate();
  }
  return reinterpret_cast<write_type>(dlsym(RTLD_NEXT, "write"))(fd, bytes, count);
}
