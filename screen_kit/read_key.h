#pragma once
// One key as a single code: the character (1-255), or 256 + scan code for an extended key.

#include <stdint.h>

enum key_code : uint16_t {
  key_enter = 13,
  key_escape = 27,
  key_home = 256 + 71,
  key_up = 256 + 72,
  key_page_up = 256 + 73,
  key_left = 256 + 75,
  key_right = 256 + 77,
  key_end = 256 + 79,
  key_down = 256 + 80,
  key_page_down = 256 + 81,
  key_insert = 256 + 82,
  key_delete = 256 + 83,
  key_f1 = 256 + 59,  // F1 to F10 are scan codes 59 to 68, F11 is 133
  key_f12 = 256 + 134,
};

uint16_t read_key();
