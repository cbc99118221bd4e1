#pragma once
// The framed box in which the driver list runs: columns 16 to 63, its rows sized by the number
// of drivers.

#include <stdint.h>

struct list_box {
  int16_t top, bottom;  // screen rows of the frame lines
};

constexpr int16_t list_box_left = 16, list_box_right = 63;

// Fewer than 15 drivers: exactly count rows inside the frame, the top one row higher for every
// two drivers. 15 or more: rows 6 to 20, 13 list rows that scroll. The test is against the
// box's full height of 15 rows, so 13 and 14 drivers reach row 21.
list_box size_list_box(int16_t count);
// Black on light grey, double frame, caption "Midi Drivers Available".
void draw_list_box(list_box box);
// The list inside the frame over midi_drivers; the chosen index, or -1 after ESC.
int16_t run_driver_list(list_box box, int16_t count);
// Blanks the box as drawn, frame included, in white on blue.
void clear_list_box(list_box box);
