#pragma once
// One cell of the 80x25 text screen, laid out as text-mode video memory holds it:
// the character byte (code page 437), then the attribute byte.

#include <stdint.h>

struct screen_cell {
  uint8_t character;
  uint8_t attribute;  // bits 0-3 foreground, 4-6 background, 7 blink
};

constexpr int screen_columns = 80;
constexpr int screen_rows = 25;
constexpr int screen_cell_count = screen_columns * screen_rows;
