// The digitized selector's list box: always where the MIDI selector's default box stands.

#include "selection_screen.h"

#include "panel.h"

namespace {

constexpr int blue = 1, light_grey = 7, white = 15, black = 0;
constexpr int box_left = 16, box_top = 6, box_right = 63, box_bottom = 20;

}  // namespace

void draw_driver_box() {
  draw_panel(box_left, box_top, box_right, box_bottom, light_grey, black, "Sound Drivers Available",
             double_frame);
}

void clear_driver_box() {
  clear_region(box_left, box_top, box_right, box_bottom, blue, white);
}
