// The files open for writing, and their cut at a terminate answer (written_files.h).

#include "written_files.h"

#include "dos_services.h"

namespace {

// The programs write one file at a time; a handle beyond these is only not cut.
constexpr int written_file_capacity = 4;
constexpr uint16_t no_handle = 0;  // standard input: never one the program opens
uint16_t written_handles[written_file_capacity];

uint16_t* slot_of(uint16_t handle) {
  for (uint16_t& slot : written_handles)
    if (slot == handle) return &slot;
  return nullptr;
}

void cut_at_length(uint16_t handle) {
  uint32_t length = 0;
  uint16_t written = 0;
  if (dos_seek(handle, 0, dos_seek_end, &length) == dos_ok)
    (void)dos_write(handle, far_pointer_to(&length), 0, &written);
  (void)dos_close(handle);
}

}  // namespace

void note_written_file(uint16_t handle) {
  if (uint16_t* slot = slot_of(no_handle)) *slot = handle;
}

void forget_written_file(uint16_t handle) {
  if (uint16_t* slot = slot_of(handle)) *slot = no_handle;
}

void cut_written_files_to_length() {
  for (const uint16_t handle : written_handles)
    if (handle != no_handle) cut_at_length(handle);
}
