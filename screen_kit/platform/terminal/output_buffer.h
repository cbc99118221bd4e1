#pragma once
// Collects the bytes of one screen update so they reach the terminal in one write, and writes
// them with a loop over partial writes.

constexpr int output_buffer_size = 16384;

struct output_buffer {
  char bytes[output_buffer_size];
  int length;
  int fd;  // where flushes go; -1 keeps the bytes (tests read them)
};

void output_init(output_buffer* out, int fd);
void output_bytes(output_buffer* out, const char* bytes, int count);
void output_text(output_buffer* out, const char* text);
void output_char(output_buffer* out, char byte);
void output_number(output_buffer* out, int number);  // decimal, number >= 0
// Writes out what is collected; a buffer without fd keeps it. A terminal that is gone makes
// the bytes vanish: there is no one left to show them to.
void output_flush(output_buffer* out);
// Writes what fd takes of count bytes, waiting at most about wait_ms in all for room; returns
// whether all went out. Async-signal-safe. The file description, which the shell shares, is
// non-blocking only for the time of the call.
bool write_within(int fd, const char* bytes, int count, int wait_ms);
