#pragma once
// The screens both selectors share: the demo disk's full-screen title panel, the hint under the
// list, the box the driver list runs in, and the plain screen a run ends on.

#include <stdint.h>

// White on blue with a single frame: the banner on row 1, menu_title centred on row 3, the hint
// "Press ESC to cancel DEMO." on row 24. Leaves the whole screen as the window and white on blue
// as the attribute.
void draw_title_screen(const char* menu_title);
// Columns 2 to 79 of row 24 blank in white on blue: the hint goes, the frame's sides stay.
void clear_hint();
// Normal cursor, the whole screen as the window, blank in white on black, cursor at 1, 1.
void show_plain_screen();

// The framed box in which a selector runs its driver list: columns 16 to 63, black on light
// grey (the attribute select_from_list expects), double frame, the caption on the top line.
struct driver_box {
  int16_t top, bottom;  // screen rows of the frame lines
};
constexpr int16_t driver_box_left = 16, driver_box_right = 63;
// Rows 6 to 20: the digitized selector's box always, the MIDI selector's for 15 drivers or more.
constexpr driver_box default_driver_box = {6, 20};

// Leaves the whole screen as the window and black on light grey as the attribute.
void draw_driver_box(driver_box box, const char* caption);
// select_from_list on the rows inside the box's frame, from the first of count items of
// item_size bytes; the chosen index, or -1 after ESC.
int16_t select_in_driver_box(driver_box box, const void* items, uint16_t item_size, int16_t count);
// Blanks the box as drawn, frame included, in white on blue.
void clear_driver_box(driver_box box);
