#pragma once
// Framed panels, centred text and region clearing, built on the console.

#include <stdint.h>

#include "console.h"

enum frame_style : uint8_t { single_frame = 0, double_frame = 1 };

// Window-relative coordinates (its only caller makes the whole screen the window first).
void draw_frame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t style);
// Screen coordinates. Leaves the whole screen as the window and the panel's colours current.
void draw_panel(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t background,
                int16_t foreground, const char* caption, uint8_t style);
// Writes text centred on the cursor's column, in the current attribute.
void put_centered(const char* text);
// Puts the cursor in column 40 of row (of the whole-screen window, which draw_panel leaves)
// and writes text centred there, in the current attribute: every centred text of the programs.
void write_centred(int16_t row, const char* text);
// The screen column where write_centred starts text: the column of its first character.
int16_t centred_column(const char* text);
// Blanks a screen rectangle (left <= right, top <= bottom) in the given colours and leaves the
// window, attribute and cursor as they were.
void clear_region(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t background,
                  uint8_t foreground);
// Puts back the window, attribute and cursor of a record filled by gettextinfo.
void restore_text_info(const text_info* saved);
