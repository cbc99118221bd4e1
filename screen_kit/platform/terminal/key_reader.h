#pragma once
// Reads key presses from the terminal: gathers bytes until they decode to a key, takes a lone
// ESC as the ESC key after a short wait, and wakes up for events signalled on a wake-up pipe.
// Keys already waiting are taken without a wait; only before it waits does the reader call its
// idle hook, so that keys typed ahead are answered by one screen update, not one each.

#include <stdint.h>

#include "key_decoder.h"

constexpr int lone_escape_wait_ms = 25;  // an escape sequence's bytes come much closer together
constexpr int sequence_wait_ms = 100;    // the rest of a sequence already begun

struct key_reader {
  int fd;
  bool utf8;
  int escape_wait_ms;
  uint8_t pending[key_string_limit];  // the longest the decoder waits for
  int count;
  bool in_string;  // inside a terminal string that goes on past what the decoder waits for
  // Called when no byte is waiting and the reader is about to wait for one; null: none.
  void (*idle)();
};

// The wait for a lone ESC that ESCDELAY (its value, or null when unset) asks for, in
// milliseconds, read as ncurses reads it (a whole number, 0 included; also in octal with a
// leading 0 or hex with 0x); lone_escape_wait_ms when it is unset or not such a number.
int escape_wait_from(const char* escdelay);

enum key_event {
  key_event_key,     // a key code in *key
  key_event_wakeup,  // wake_fd is readable: the caller empties it before waiting again
  key_event_gone,    // the terminal is gone: end of input or an error reading it
};

// escape_wait_ms: how long a lone ESC waits for the rest of a sequence; the rest of a sequence
// already begun waits at least as long. The idle hook starts out null.
void key_reader_init(key_reader* reader, int fd, bool utf8, int escape_wait_ms);
// Waits for the next key, or until wake_fd (-1: none) becomes readable.
key_event key_reader_next(key_reader* reader, int wake_fd, int* key);
