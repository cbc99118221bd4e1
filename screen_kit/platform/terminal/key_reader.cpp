// Key input from the terminal with the waits that tell a lone ESC from a sequence.

#include "key_reader.h"

#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// Pre: length is at most count. The count drops first, so it is the number of bytes left to move;
// the two ranges may overlap, hence memmove.
void consume(key_reader* reader, int length) {
  reader->count -= length;
  memmove(reader->pending, reader->pending + length, static_cast<size_t>(reader->count));
}

enum wait_result { wait_input, wait_wakeup, wait_timeout };

// A timeout_ms of -1 waits without end, 0 only looks. When both descriptors are readable the
// wake-up wins, and the key bytes stay unread for a later call.
wait_result wait_for_input(const key_reader* reader, int wake_fd, int timeout_ms) {
  pollfd fds[2] = {{reader->fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  for (;;) {
    const int ready = poll(fds, wake_fd >= 0 ? 2 : 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;  // a signal; its pipe byte wakes the next poll
    if (ready <= 0) return wait_timeout;
    if (wake_fd >= 0 && (fds[1].revents & POLLIN)) return wait_wakeup;
    // A hangup or error without POLLIN also ends up here, so that the read that follows reports
    // it.
    return wait_input;
  }
}

}  // namespace

int escape_wait_from(const char* escdelay) {
  if (!escdelay || !escdelay[0]) return lone_escape_wait_ms;
  char* end = nullptr;
  errno = 0;
  const long value = strtol(escdelay, &end, 0);
  // The whole text must be a number: "50" gives 50 and "0x20" gives 32, but "50ms" stops at the m
  // and gives the default.
  if (errno != 0 || *end != '\0' || value < 0 || value > INT_MAX) return lone_escape_wait_ms;
  return static_cast<int>(value);
}

void key_reader_init(key_reader* reader, int fd, bool utf8, int escape_wait_ms) {
  reader->fd = fd;
  reader->utf8 = utf8;
  reader->escape_wait_ms = escape_wait_ms;
  reader->count = 0;
  reader->in_string = false;
  reader->idle = nullptr;
}

key_event key_reader_next(key_reader* reader, int wake_fd, int* key) {
  // Set once a wait ran out: the decoder is then told that nothing more follows and must settle
  // the pending bytes.
  bool waited_out = false;
  for (;;) {
    int timeout_ms = -1;
    if (reader->count > 0) {
      const uint8_t* bytes = reader->pending;
      const key_decode_result result =
          reader->in_string ? decode_string_rest(bytes, reader->count, !waited_out, reader->utf8)
                            : decode_key(bytes, reader->count, !waited_out, reader->utf8);
      if (result.status != key_incomplete) {
        consume(reader, result.length);
        reader->in_string = result.string_goes_on;
      }
      if (result.status == key_decoded) {
        *key = result.key;
        return key_event_key;
      }
      if (result.status == key_skipped) {
        waited_out = false;
        continue;
      }
    }
    if (reader->count > 0 || reader->in_string) {
      const bool lone_escape = reader->count == 1 && reader->pending[0] == 0x1B;
      timeout_ms = reader->escape_wait_ms;
      // With a wait of 25, a lone ESC waits 25 ms but "ESC [" 100; with 500, both wait 500.
      if (!lone_escape && timeout_ms < sequence_wait_ms) timeout_ms = sequence_wait_ms;
    }
    wait_result waited = wait_for_input(reader, wake_fd, 0);  // what is there goes first
    if (waited == wait_timeout && timeout_ms != 0) {
      if (reader->idle) reader->idle();
      waited = wait_for_input(reader, wake_fd, timeout_ms);
    }
    if (waited == wait_timeout) {
      // A string whose bytes stopped coming has ended: what comes later is keys again.
      if (reader->count == 0) reader->in_string = false;
      waited_out = true;
      continue;
    }
    if (waited == wait_wakeup) return key_event_wakeup;
    // Never 0, which read would answer like an end of input: the decoder settles a full buffer
    // without asking for more.
    const int room = static_cast<int>(sizeof reader->pending) - reader->count;
    const ssize_t got =
        read(reader->fd, reader->pending + reader->count, static_cast<size_t>(room));
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return key_event_gone;
    reader->count += static_cast<int>(got);
    // The new bytes may continue the sequence, so it gets a fresh wait.
    waited_out = false;
  }
}
