// The digitized selector's list box, always where the MIDI selector's default box stands, and
// the list inside its frame.

#include "selection_screen.h"

#include "panel.h"
#include "select_list.h"
#include "sound_select.h"

namespace {

constexpr int blue = 1, light_grey = 7, white = 15, black = 0;
constexpr int box_left = 16, box_top = 6, box_right = 63, box_bottom = 20;

}  // namespace

void draw_driver_box() {
  draw_panel(box_left, box_top, box_right, box_bottom, light_grey, black, "Sound Drivers Available",
             double_frame);
}

int16_t run_driver_list(const char* descriptions, int16_t count) {
  return select_from_list(box_left + 1, box_top + 1, box_right - 1, box_bottom - 1, descriptions,
                          driver_description_size, count, 0);
}

void clear_driver_box() {
  clear_region(box_left, box_top, box_right, box_bottom, blue, white);
}
