#pragma once
// Moving a band of rows by one on a terminal without a scrolling region: a line deleted at one
// end of the band and one inserted at the other. The delete pulls every row below it up a row,
// to the terminal's bottom, and the insert pushes them back down, so the rows outside the band
// come back in place and only the inserted row is new: blank.

#include "painter_state.h"
#include "region_scroll.h"
#include "terminal_caps.h"

struct line_scroll {
  // Rows from 0. Each line goes out with the cursor at column 0 of its row, the delete first.
  int delete_row, insert_row;
  char delete_text[terminal_cap_size], insert_text[terminal_cap_size];
};

// Pre: scroll.direction != 0. Returns false when the entry cannot delete and insert a line.
bool plan_line_scroll(const terminal_caps& caps, const region_scroll& scroll, line_scroll* plan);
// Sends the plan's delete and insert, each at its row, with the cursor moves to them.
void output_line_scroll(screen_painter* p, const line_scroll& plan);
