// Reading a driver program's signature and description.

#include "driver_header.h"

#include <string.h>

#include "sound_select.h"

namespace sound_select {

namespace {

constexpr int32_t signature_offset = 3;
constexpr char signature[] = "KARNEF";
constexpr size_t signature_size = sizeof signature - 1;  // no terminator in the file
constexpr int32_t description_offset = 12;
constexpr size_t description_bytes = driver_description_size - 1;

}  // namespace

bool has_driver_signature(text_file* file) {
  char found[signature_size];
  text_seek(file, signature_offset);
  if (text_read(found, signature_size, 1, file) != 1) return false;
  return memcmp(found, signature, signature_size) == 0;
}

void read_driver_description(text_file* file, char* field) {
  // Zero first: a read cut short by the end of the file or a Ctrl-Z leaves the rest untouched.
  memset(field, 0, driver_description_size);
  text_seek(file, description_offset);
  text_read(field, description_bytes, 1, file);
  field[description_bytes] = '\0';
}

}  // namespace sound_select
