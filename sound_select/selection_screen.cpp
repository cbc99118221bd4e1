// The digitized selector's list box and the list inside its frame.

#include "selection_screen.h"

#include "demo_screen.h"
#include "sound_select.h"

namespace sound_select {

void draw_list_box() {
  draw_driver_box(default_driver_box, "Sound Drivers Available");
}

int16_t run_driver_list(const char* descriptions, int16_t count) {
  return select_in_driver_box(default_driver_box, descriptions, driver_description_size, count);
}

}  // namespace sound_select
