#pragma once
// The selector's full-screen panel, and the plain screen it leaves at the end.

// White on blue, single frame, the banner on row 1, the menu title on row 3 and the hint on
// row 24. Leaves the whole screen as the window.
void draw_title_screen();
// Columns 2 to 79 of row 24, white on blue: the frame's sides stay.
void clear_hint();
// Normal cursor, whole-screen window, the screen blank in white on black, cursor top-left.
void show_final_screen();
