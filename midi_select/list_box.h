#pragma once
// The driver box of the MIDI selector: its rows sized by the number of drivers, its caption,
// and the list over midi_drivers inside it.

#include <stdint.h>

#include "demo_screen.h"

namespace midi_select {

// Fewer than 15 drivers: exactly count rows inside the frame, the top one row higher for every
// two drivers. 15 or more: the default box, rows 6 to 20, 13 list rows that scroll. The test is
// against the default box's full height of 15 rows, so 13 and 14 drivers reach row 21.
driver_box size_list_box(int16_t count);
// The box with the caption "Midi Drivers Available".
void draw_list_box(driver_box box);
// The list inside the frame over midi_drivers; the chosen index, or -1 after ESC.
int16_t run_driver_list(driver_box box, int16_t count);

}  // namespace midi_select
