// The catalogue of digitized drivers: every "*.COM" program in the current directory, other
// than the kit's own "SOUNDRV.COM", that carries the kit's signature in its header.

#include <string.h>

#include "batch_safe_name.h"
#include "catalogue_memory.h"
#include "dos_services.h"
#include "driver_header.h"
#include "driver_sort.h"
#include "fatal_exit.h"
#include "sound_select.h"
#include "text_stream.h"

namespace sound_select {

namespace {

constexpr char out_of_memory_message[] = "Not Enough Memory for SoundList!\n";
constexpr char driver_pattern[] = "*.COM";
constexpr uint8_t ordinary_files = 0;
constexpr char sound_kernel_name[] = "SOUNDRV.COM";

// A match worth opening: not the kit's sound kernel, and a name that can go into the batch
// line unchanged (a name that cannot is passed over like a file without the signature).
bool is_candidate(const char* name) {
  if (strcmp(name, sound_kernel_name) == 0) return false;
  return is_batch_safe_name(name);
}

// Resizes the block to fields for drivers 0 to index; ends the program when memory runs out.
char* grow_description_block(char* block, int16_t index) {
  const size_t bytes = static_cast<size_t>(driver_description_size) * (index + 1);
  void* grown = catalogue_memory.resize(block, bytes);
  if (grown == nullptr) fatal_exit(out_of_memory_message);
  return static_cast<char*>(grown);
}

void copy_name(char* field, const char* name) {
  const size_t length = strnlen(name, driver_name_size - 1);
  memcpy(field, name, length);
  field[length] = '\0';
}

}  // namespace

int16_t scan_digital_drivers(char names[][driver_name_size], char** descriptions) {
  char* block = static_cast<char*>(catalogue_memory.allocate(driver_description_size));
  if (block == nullptr) fatal_exit(out_of_memory_message);

  int16_t count = 0;
  find_block found;
  uint16_t status = dos_find_first(driver_pattern, ordinary_files, &found);
  // Once the name array is full, further matches are passed over unopened; the search still
  // runs to its end so that it releases what it holds.
  for (; status == dos_ok; status = dos_find_next(&found)) {
    if (count == driver_name_capacity || !is_candidate(found.name)) continue;
    text_file* file = text_open(found.name, "r");
    if (file == nullptr) continue;  // unreadable: not a driver we can list
    if (has_driver_signature(file)) {
      block = grow_description_block(block, count);
      copy_name(names[count], found.name);
      read_driver_description(file, block + count * driver_description_size);
      ++count;
    }
    text_close(file);
  }
  // A search that ran out of memory has not seen every file: the list would be short or empty.
  if (status == dos_insufficient_memory) fatal_exit(out_of_memory_message);

  sort_drivers(names, block, count);
  *descriptions = block;
  return count;
}

}  // namespace sound_select
