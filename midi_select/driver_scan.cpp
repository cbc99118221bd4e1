// Builds the driver table from the description files ("*.ADD") of the current directory.

#include <stdlib.h>
#include <string.h>

#include "dos_services.h"
#include "fatal_exit.h"
#include "midi_select.h"
#include "text_stream.h"

namespace midi_select {

namespace {

// The description is the file's first text: at most 40 bytes are read in text mode.
constexpr size_t description_bytes_read = 40;
constexpr size_t base_name_limit = 8;  // a DOS base name; keeps "NAME.ADV" within 12 characters
constexpr char out_of_memory_message[] = "Not Enough Memory for MidiList!\n";

// file_name := the found name up to its first '.', followed by ".ADV".
void set_driver_name(midi_driver_entry* entry, const char* found_name) {
  char work[sizeof(find_block::name)];
  strncpy(work, found_name, sizeof(work) - 1);
  work[sizeof(work) - 1] = '\0';
  const char* base = strtok(work, ".");
  if (base == nullptr) base = "";  // a name made only of dots; the search never delivers one
  const size_t length = strnlen(base, base_name_limit);
  memcpy(entry->file_name, base, length);
  memcpy(entry->file_name + length, ".ADV", sizeof(".ADV"));
}

// description := the first 40 bytes of the file's text less the last byte read, which for a
// one-line file is its line feed. A file that cannot be opened leaves the description empty.
void read_description(midi_driver_entry* entry, const char* found_name) {
  text_file* file = text_open(found_name, "r");
  if (file == nullptr) return;
  const size_t read = text_read(entry->description, 1, description_bytes_read, file);
  text_close(file);
  if (read >= 1) entry->description[read - 1] = '\0';
}

}  // namespace

int16_t scan_midi_drivers() {
  // Every record starts all zero, also when a run in the same process scanned before.
  memset(midi_drivers, 0, sizeof(midi_drivers));
  int16_t filled = 0;
  find_block found;
  // The table is never overrun: the first 100 description files in search order are listed
  // and later ones passed over unopened. The search still runs to its end so that it releases
  // what it holds.
  uint16_t result = dos_find_first("*.ADD", 0, &found);
  for (; result == dos_ok; result = dos_find_next(&found)) {
    if (filled == midi_driver_capacity) continue;
    midi_driver_entry* entry = &midi_drivers[filled];
    set_driver_name(entry, found.name);
    read_description(entry, found.name);
    ++filled;
  }
  // The table needs no memory, but the search does: one that ran out has not seen every file,
  // and the menu would be short or empty without a word.
  if (result == dos_insufficient_memory) fatal_exit(out_of_memory_message);
  qsort(midi_drivers, static_cast<size_t>(filled), sizeof(midi_driver_entry), compare_descriptions);
  return filled;
}

}  // namespace midi_select
