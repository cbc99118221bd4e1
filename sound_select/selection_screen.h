#pragma once
// The digitized selector's list box.

// The fixed list box, columns 16 to 63, rows 6 to 20, black on light grey, double frame.
void draw_driver_box();
// Blanks the list box in white on blue.
void clear_driver_box();
