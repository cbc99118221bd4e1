// Sizing, drawing and clearing the list box, and running the list inside it.

#include "list_box.h"

#include "midi_select.h"
#include "panel.h"
#include "select_list.h"

namespace {

constexpr int blue = 1, light_grey = 7, white = 15, black = 0;
constexpr int16_t default_top = 6, default_bottom = 20;
constexpr int16_t default_height = default_bottom - default_top + 1;  // 15, frame rows included
constexpr int16_t centre_row = 13;
constexpr int16_t list_left = list_box_left + 1, list_right = list_box_right - 1;

}  // namespace

list_box size_list_box(int16_t count) {
  if (default_height > count) {
    const int16_t top = static_cast<int16_t>(centre_row - count / 2);
    return {top, static_cast<int16_t>(top + count + 1)};
  }
  return {default_top, default_bottom};
}

void draw_list_box(list_box box) {
  draw_panel(list_box_left, box.top, list_box_right, box.bottom, light_grey, black,
             "Midi Drivers Available", double_frame);
}

int16_t run_driver_list(list_box box, int16_t count) {
  return select_from_list(list_left, static_cast<int16_t>(box.top + 1), list_right,
                          static_cast<int16_t>(box.bottom - 1), midi_drivers,
                          sizeof(midi_driver_entry), count, 0);
}

void clear_list_box(list_box box) {
  clear_region(list_box_left, static_cast<uint8_t>(box.top), list_box_right,
               static_cast<uint8_t>(box.bottom), blue, white);
}
