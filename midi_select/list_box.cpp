// Sizing and drawing the list box, and running the list inside it.

#include "list_box.h"

#include "midi_select.h"

namespace midi_select {

namespace {

constexpr int16_t default_height =
    default_driver_box.bottom - default_driver_box.top + 1;  // 15, frame rows included
constexpr int16_t centre_row = 13;

}  // namespace

driver_box size_list_box(int16_t count) {
  if (default_height > count) {
    const int16_t top = static_cast<int16_t>(centre_row - count / 2);
    return {top, static_cast<int16_t>(top + count + 1)};
  }
  return default_driver_box;
}

void draw_list_box(driver_box box) {
  draw_driver_box(box, "Midi Drivers Available");
}

int16_t run_driver_list(driver_box box, int16_t count) {
  return select_in_driver_box(box, midi_drivers, sizeof(midi_driver_entry), count);
}

}  // namespace midi_select
