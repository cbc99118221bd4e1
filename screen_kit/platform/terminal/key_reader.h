#pragma once
// Reads key presses from the terminal: gathers bytes until they decode to a key, takes a lone
// ESC as the ESC key after a short wait, and wakes up for events signalled on a wake-up pipe.

#include <stdint.h>

constexpr int lone_escape_wait_ms = 25;  // an escape sequence's bytes come much closer together
constexpr int sequence_wait_ms = 100;    // the rest of a sequence already begun

struct key_reader {
  int fd;
  bool utf8;
  uint8_t pending[64];
  int count;
};

enum key_event {
  key_event_key,     // a key code in *key
  key_event_wakeup,  // something was written to the wake-up pipe (its bytes are drained)
  key_event_gone,    // the terminal is gone: end of input or an error reading it
};

void key_reader_init(key_reader* reader, int fd, bool utf8);
// Waits for the next key, or until wake_fd (-1: none) becomes readable.
key_event key_reader_next(key_reader* reader, int wake_fd, int* key);
