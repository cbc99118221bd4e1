#pragma once
// A cell's look: its character (a 0 is held as the ' ' it shows as) and attribute packed in one
// number, so that two cells that look alike compare equal and are not sent again; every blank that
// looks like a cleared cell has the one look cleared_look.

#include <stdint.h>

constexpr int32_t unknown_look = -1;
constexpr int32_t cleared_look = ' ' | 1 << 16;  // its attribute reads as 0

inline uint8_t character_of(int32_t look) {
  return static_cast<uint8_t>(look & 0xFF);
}
inline uint8_t attribute_of(int32_t look) {
  return static_cast<uint8_t>((look >> 8) & 0xFF);
}

// The number of the row's cells from column on, before end, that look the same as it.
inline int same_run(const int32_t* row_looks, int column, int end) {
  int after = column + 1;
  while (after < end && row_looks[after] == row_looks[column])
    ++after;
  return after - column;
}
