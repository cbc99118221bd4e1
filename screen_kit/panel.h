#pragma once
// Framed panels, centred text and region clearing, built on the console.

#include <stdint.h>

#include "console.h"

enum frame_style : uint8_t { single_frame = 0, double_frame = 1 };

// Coordinates and colours are ints, as the console's own (console.h); a style is one of
// frame_style's values.

// Window-relative coordinates (its only caller makes the whole screen the window first).
void draw_frame(int left, int top, int right, int bottom, uint8_t style);
// Screen coordinates. Leaves the whole screen as the window and the panel's colours current.
void draw_panel(int left, int top, int right, int bottom, int background, int foreground,
                const char* caption, uint8_t style);
// Writes text centred on the cursor's column, in the current attribute.
void put_centered(const char* text);
// Puts the cursor in column 40 of row (of the whole-screen window, which draw_panel leaves)
// and writes text centred there, in the current attribute: every centred text of the programs.
void write_centred(int row, const char* text);
// The screen column where write_centred starts text: the column of its first character.
int centred_column(const char* text);
// Blanks a screen rectangle (left <= right, top <= bottom) in the given colours and leaves the
// window, attribute and cursor as they were.
void clear_region(int left, int top, int right, int bottom, int background, int foreground);
// Puts back the window, attribute and cursor of a record filled by gettextinfo.
void restore_text_info(const text_info* saved);
