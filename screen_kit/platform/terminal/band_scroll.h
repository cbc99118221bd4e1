#pragma once
// A band scroll over the pen and the cursor moves: where letting the terminal move a band of
// rows by one saves sending them, the scroll (in a scrolling region, or by deleting and
// inserting a line), with the row it blanks filled in colours that suit it and the painter's
// copy of what the terminal shows moved to match.

#include <stdint.h>

#include "painter_state.h"

struct scrolled_band {
  int blanked_row;  // the row the scroll blanked, for the painter to paint at once; -1: none
  bool region_set;  // the scrolling region is still set: the row is painted, then the region
                    // ended with end_band_region
};

// looks: the cells wanted, as in the painter's copy.
scrolled_band scroll_band(screen_painter* p, const int32_t* looks);
// Gives the scrolling region back the whole terminal.
void end_band_region(screen_painter* p);
