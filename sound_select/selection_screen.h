#pragma once
// The digitized selector's list box.

#include <stdint.h>

// The fixed list box, columns 16 to 63, rows 6 to 20, black on light grey, double frame.
void draw_driver_box();
// The list inside the box's frame, columns 17 to 62, rows 7 to 19, over count description fields
// of 41 bytes; the chosen index, or -1 after ESC.
int16_t run_driver_list(const char* descriptions, int16_t count);
// Blanks the list box in white on blue.
void clear_driver_box();
