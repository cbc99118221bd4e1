#pragma once
// The screens of the digitized selector's main flow.

// The full-screen blue panel with the banner, the menu title on row 3 and the hint on row 24.
void draw_title_screen();
// The fixed list box, columns 16 to 63, rows 6 to 20, black on light grey, double frame.
void draw_driver_box();
// Blanks the list box and the hint row (inside the frame) in white on blue.
void clear_driver_box_and_hint();
// After ESC: normal cursor, whole-screen window, white on black, screen cleared.
void show_plain_screen();
