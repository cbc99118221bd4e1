#pragma once
// Finds where letting the terminal scroll a band of rows by one saves sending the rows again:
// a list that scrolls moves its text one row, while the frames on either side stay the same.

#include <stdint.h>

struct region_scroll {
  int top, bottom;  // rows from 0, inclusive
  int direction;    // 1: the band's content moves up a row, -1: down, 0: no scroll pays
};

// wanted and shown hold one look per cell (row by row, stride per row; -1 in shown: not
// known). Compares the first rows x columns cells. The row that a scroll leaves blank counts as
// unknown: it is sent whole afterwards.
region_scroll find_region_scroll(const int32_t* wanted, const int32_t* shown, int rows, int columns,
                                 int stride);
