// Text-mode streams over DOS handles: a small fixed pool, one buffer each, no heap.

#include "text_stream.h"

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "dos_services.h"

namespace {

constexpr int stream_count = 8;
constexpr uint16_t buffer_size = 512;
constexpr uint8_t carriage_return = 0x0D;
constexpr uint8_t line_feed = 0x0A;
constexpr uint8_t ctrl_z = 0x1A;
constexpr size_t longest_formatted = 1024;

enum class stream_mode : uint8_t { free, reading, writing };

}  // namespace

struct text_file {
  stream_mode mode;
  uint16_t handle;
  bool at_end;      // end of file, a Ctrl-Z or a read error: nothing more until a seek
  bool failed;      // a write (short ones included) or a read failed
  uint16_t length;  // bytes in the buffer: read ahead, or waiting to be written
  uint16_t next;    // reading: the next buffered byte to deliver
  uint8_t buffer[buffer_size];
};

namespace {

text_file streams[stream_count];

text_file* free_stream() {
  for (text_file& stream : streams)
    if (stream.mode == stream_mode::free) return &stream;
  return nullptr;
}

// "r" or "w", with or without the runtime's "t" for text.
stream_mode mode_named(const char* mode) {
  if (mode == nullptr) return stream_mode::free;
  const bool plain = mode[1] == '\0' || (mode[1] == 't' && mode[2] == '\0');
  if (!plain) return stream_mode::free;
  if (mode[0] == 'r') return stream_mode::reading;
  if (mode[0] == 'w') return stream_mode::writing;
  return stream_mode::free;
}

bool refill(text_file* file) {
  uint16_t done = 0;
  if (dos_read(file->handle, far_pointer_to(file->buffer), buffer_size, &done) != dos_ok)
    file->failed = true;
  file->length = done;
  file->next = 0;
  if (done == 0) file->at_end = true;
  return done != 0;
}

// The next byte of the text, carriage returns dropped; -1 at its end.
int next_text_byte(text_file* file) {
  for (;;) {
    if (file->at_end) return -1;
    if (file->next == file->length && !refill(file)) return -1;
    const uint8_t byte = file->buffer[file->next++];
    if (byte == carriage_return) continue;
    if (byte == ctrl_z) {
      file->at_end = true;
      return -1;
    }
    return byte;
  }
}

bool flush(text_file* file) {
  if (file->length == 0) return !file->failed;
  uint16_t done = 0;
  if (dos_write(file->handle, far_pointer_to(file->buffer), file->length, &done) != dos_ok ||
      done != file->length)
    file->failed = true;
  file->length = 0;
  return !file->failed;
}

bool put_byte(text_file* file, uint8_t byte) {
  if (file->failed) return false;
  if (file->length == buffer_size && !flush(file)) return false;
  file->buffer[file->length++] = byte;
  return true;
}

// Bytes the caller's items take, cut to what a size_t holds.
size_t byte_count(size_t item_size, size_t count) {
  return count > SIZE_MAX / item_size ? SIZE_MAX / item_size * item_size : item_size * count;
}

}  // namespace

text_file* text_open(const char* path, const char* mode) {
  const stream_mode wanted = mode_named(mode);
  text_file* file = free_stream();
  if (path == nullptr || wanted == stream_mode::free || file == nullptr) return nullptr;
  const uint16_t status = wanted == stream_mode::reading
                              ? dos_open(path, dos_read_access, &file->handle)
                              : dos_create(path, 0, &file->handle);
  if (status != dos_ok) return nullptr;
  file->mode = wanted;
  file->at_end = file->failed = false;
  file->length = file->next = 0;
  return file;
}

// Partial items are stored too, as fread does; only whole ones are counted.
size_t text_read(void* buffer, size_t item_size, size_t count, text_file* file) {
  if (file == nullptr || file->mode != stream_mode::reading || item_size == 0) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  const size_t wanted = byte_count(item_size, count);
  size_t got = 0;
  for (int byte; got < wanted && (byte = next_text_byte(file)) >= 0;)
    out[got++] = static_cast<uint8_t>(byte);
  return got / item_size;
}

int text_seek(text_file* file, int32_t offset) {
  if (file == nullptr || file->mode == stream_mode::free || offset < 0) return -1;
  if (file->mode == stream_mode::writing && !flush(file)) return -1;
  uint32_t position = 0;
  if (dos_seek(file->handle, offset, dos_seek_start, &position) != dos_ok) return -1;
  file->length = file->next = 0;
  file->at_end = false;
  return 0;
}

size_t text_write(const void* buffer, size_t item_size, size_t count, text_file* file) {
  if (file == nullptr || file->mode != stream_mode::writing || item_size == 0) return 0;
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  const size_t bytes = byte_count(item_size, count);
  for (size_t i = 0; i < bytes; ++i) {
    if (in[i] == line_feed && !put_byte(file, carriage_return)) return i / item_size;
    if (!put_byte(file, in[i])) return i / item_size;
  }
  return bytes / item_size;
}

int text_puts(const char* text, text_file* file) {
  const size_t length = strlen(text);
  return text_write(text, 1, length, file) == length && file != nullptr ? 0 : -1;
}

// Formats into one bounded buffer: the programs' lines are short, and a longer result is a
// failure rather than a cut line.
int text_printf(text_file* file, const char* format, ...) {
  if (file == nullptr || file->mode != stream_mode::writing) return -1;
  char text[longest_formatted];
  va_list arguments;
  va_start(arguments, format);
  const int length = vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length < 0 || static_cast<size_t>(length) >= sizeof text) {
    file->failed = true;
    return -1;
  }
  const size_t written = text_write(text, 1, static_cast<size_t>(length), file);
  return written == static_cast<size_t>(length) ? length : -1;
}

int text_close(text_file* file) {
  if (file == nullptr || file->mode == stream_mode::free) return -1;
  // flush also reports a write that failed earlier.
  bool ok = file->mode == stream_mode::reading || flush(file);
  if (dos_close(file->handle) != dos_ok) ok = false;
  file->mode = stream_mode::free;
  return ok ? 0 : -1;
}
