// The update buffer and the write loops.

#include "output_buffer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

namespace {

// Writes count bytes to fd whatever the partial writes and interruptions. Where fd has no room
// (EAGAIN, a non-blocking fd), waits for it: for good when wait_ms < 0, else about wait_ms in
// all. Returns how many bytes are left unwritten.
int write_loop(int fd, const char* bytes, int count, int wait_ms) {
  constexpr int poll_ms = 10;
  for (int waited_ms = 0; count > 0;) {
    const ssize_t written = write(fd, bytes, static_cast<size_t>(count));
    if (written > 0) {
      bytes += written;
      count -= static_cast<int>(written);
    } else if (written < 0 && errno == EAGAIN && (wait_ms < 0 || waited_ms < wait_ms)) {
      pollfd ready = {fd, POLLOUT, 0};
      poll(&ready, 1, wait_ms < 0 ? -1 : poll_ms);
      if (wait_ms >= 0) waited_ms += poll_ms;
    } else if (!(written < 0 && errno == EINTR)) {
      break;
    }
  }
  return count;
}

}  // namespace

void output_init(output_buffer* out, int fd) {
  out->length = 0;
  out->fd = fd;
}

void output_bytes(output_buffer* out, const char* bytes, int count) {
  while (count > 0) {
    if (out->length == output_buffer_size) {
      if (out->fd < 0) return;  // a test buffer that is full keeps what it has
      output_flush(out);
    }
    int room = output_buffer_size - out->length;
    const int part = count < room ? count : room;
    memcpy(out->bytes + out->length, bytes, static_cast<size_t>(part));
    out->length += part;
    bytes += part;
    count -= part;
  }
}

void output_text(output_buffer* out, const char* text) {
  output_bytes(out, text, static_cast<int>(strlen(text)));
}

void output_char(output_buffer* out, char byte) {
  output_bytes(out, &byte, 1);
}

void output_number(output_buffer* out, int number) {
  char digits[12];
  int count = 0;
  do {
    digits[sizeof digits - 1 - count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && count < static_cast<int>(sizeof digits));
  output_bytes(out, digits + sizeof digits - count, count);
}

void output_flush(output_buffer* out) {
  if (out->fd < 0) return;
  write_loop(out->fd, out->bytes, out->length, -1);
  out->length = 0;
}

bool write_within(int fd, const char* bytes, int count, int wait_ms) {
  const int flags = fcntl(fd, F_GETFL);
  const bool made_non_blocking = flags >= 0 && !(flags & O_NONBLOCK);
  if (made_non_blocking) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const bool all_written = write_loop(fd, bytes, count, wait_ms) == 0;
  if (made_non_blocking) fcntl(fd, F_SETFL, flags);
  return all_written;
}
