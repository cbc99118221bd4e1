#pragma once
// The screens both selectors share: the demo disk's full-screen title panel, the hint under the
// list, and the plain screen a run ends on.

// White on blue with a single frame: the banner on row 1, menu_title centred on row 3, the hint
// "Press ESC to cancel DEMO." on row 24. Leaves the whole screen as the window and white on blue
// as the attribute.
void draw_title_screen(const char* menu_title);
// Columns 2 to 79 of row 24 blank in white on blue: the hint goes, the frame's sides stay.
void clear_hint();
// Normal cursor, the whole screen as the window, blank in white on black, cursor at 1, 1.
void show_plain_screen();
