// The table of MIDI drivers and the order in which the list shows it.

#include <string.h>

#include "midi_select.h"

namespace midi_select {

// Static storage for the whole run: filled in place by scan_midi_drivers and sorted in place.
midi_driver_entry midi_drivers[midi_driver_capacity];

int compare_descriptions(const void* a, const void* b) {
  // strcmp compares bytes as unsigned values, a prefix before the longer string: upper case
  // before lower case, an empty description first.
  return strcmp(static_cast<const midi_driver_entry*>(a)->description,
                static_cast<const midi_driver_entry*>(b)->description);
}

}  // namespace midi_select
