#pragma once
// The digitized selector's list box: always the default driver box, where the MIDI selector's
// box stands for 15 drivers or more.

#include <stdint.h>

namespace sound_select {

// The default driver box, rows 6 to 20, with the caption "Sound Drivers Available".
void draw_list_box();
// The list inside the box's frame, columns 17 to 62, rows 7 to 19, over count description fields
// of 41 bytes; the chosen index, or -1 after ESC.
int16_t run_driver_list(const char* descriptions, int16_t count);

}  // namespace sound_select
