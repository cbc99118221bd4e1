// The driver file copy: every match of a pattern copied through DOS handles, byte for byte, in
// chunks of one far buffer, with the source's date and time.

#include "file_copy.h"

#include <string.h>

#include "console.h"
#include "file_copy_memory.h"
#include "path_split.h"

namespace {

// The one copy in progress: opened by copy_file, closed and freed by end_copy.
uint16_t copy_source;
uint16_t copy_target;
far_ptr copy_buffer;

// A working path: a prefix of at most 67 characters and a name of at most 12 always fit.
constexpr size_t working_path_size = 80;

void append(char* path, const char* text) {
  strncat(path, text, working_path_size - 1 - strlen(path));
}

// Drive, then directory.
void make_prefix(const path_parts& parts, char* prefix) {
  prefix[0] = '\0';
  append(prefix, parts.drive);
  append(prefix, parts.directory);
}

// Bytes read, 0 at the end of the file, or -1.
int32_t far_read(uint16_t handle, far_ptr buffer, uint16_t count) {
  uint16_t done = 0;
  if (dos_read(handle, buffer, count, &done) != dos_ok) return -1;
  return done;
}

// count, or -1: also when fewer bytes were written.
int32_t far_write(uint16_t handle, far_ptr buffer, uint16_t count) {
  uint16_t done = 0;
  if (dos_write(handle, buffer, count, &done) != dos_ok) return -1;
  return done == count ? count : -1;  // fewer: a full disk
}

// Every way out of a copy with both handles open. Whether the destination was closed: a close
// that fails may have lost what was written (a network drive, a disk that filled up on the
// flush), so the copy cannot count as whole. The source's close changes nothing of the copy.
bool end_copy() {
  (void)dos_close(copy_source);
  const bool closed = dos_close(copy_target) == dos_ok;
  copy_buffer_memory.release(copy_buffer);
  copy_buffer = nullptr;
  return closed;
}

// Whether what the open gave is a file on a disk. The search delivers only files, but another
// program can put a device under the name before the open (a link to /dev/zero would copy until
// the disk is full, one to /dev/null an empty driver): only what was opened tells.
bool is_disk_file(uint16_t handle) {
  uint16_t info = 0;
  return dos_get_device_info(handle, &info) == dos_ok && (info & dos_device_handle) == 0;
}

// Copies copy_source to copy_target through copy_buffer until a read delivers nothing.
int copy_chunks() {
  for (;;) {
    const int32_t got = far_read(copy_source, copy_buffer, copy_buffer_size);
    if (got == -1) return -1;
    if (got == 0) return 0;
    if (far_write(copy_target, copy_buffer, static_cast<uint16_t>(got)) == -1) return -1;
    console_keep_shown();  // a long copy: the screen follows a resize meanwhile
  }
}

}  // namespace

int copy_files(const char* pattern, const char* destination) {
  path_parts source_parts;
  path_parts target_parts;
  if (!split_path(pattern, &source_parts) || !split_path(destination, &target_parts)) return -1;
  // A bare drive or directory names no file to write to: nothing is copied.
  if (target_parts.name[0] == '\0' && target_parts.extension[0] == '\0') return -1;

  char source_path[working_path_size];
  char target_path[working_path_size];
  make_prefix(target_parts, target_path);
  append(target_path, target_parts.name);
  append(target_path, target_parts.extension);

  // The screen as it stands, for as long as the search and the copies take.
  console_show_now();
  while (*pattern == ' ')  // the search starts where the split did
    ++pattern;
  bool matched = false, all_whole = true;
  find_block found;
  for (uint16_t error = dos_find_first(pattern, 0, &found); error == dos_ok;
       error = dos_find_next(&found)) {
    make_prefix(source_parts, source_path);
    append(source_path, found.name);
    matched = true;
    if (copy_file(source_path, target_path) != 0) all_whole = false;
  }
  return matched && all_whole ? 0 : -1;
}

int copy_file(const char* source, const char* destination) {
  // Creating the destination would cut the source to length 0 before it is read. The file
  // already is a complete copy of itself, date and time included.
  if (dos_same_file(source, destination)) return 0;

  if (dos_open(source, dos_read_access, &copy_source) != dos_ok) return -1;
  file_stamp stamp;
  if (!is_disk_file(copy_source) || dos_get_file_stamp(copy_source, &stamp) != dos_ok ||
      dos_create(destination, 0, &copy_target) != dos_ok) {
    (void)dos_close(copy_source);
    return -1;
  }
  // Both handles are open: every way out from here is end_copy, which also frees the buffer
  // (none when it was refused).
  copy_buffer = copy_buffer_memory.allocate(copy_buffer_size);
  const int result = copy_buffer == nullptr ? -1 : copy_chunks();
  if (result == 0) (void)dos_set_file_stamp(copy_target, &stamp);  // complete either way
  const bool closed = end_copy();
  return result == 0 && closed ? 0 : -1;
}
