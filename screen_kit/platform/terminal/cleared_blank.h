#pragma once
// Which blank cells look like cells the terminal has cleared. A blank shows only its background
// and reverse video: without colours, a blank in bold or in any foreground looks the same as a
// cleared cell, so where the terminal's cell is known to be cleared the painter moves over it
// instead of sending a space.

#include <stdint.h>

#include "terminal_profile.h"
#include "terminal_style.h"

// Whether a blank of attribute looks, on the profile, like a cell cleared in the terminal's
// default colours.
bool blank_looks_cleared(const terminal_profile& profile, uint8_t attribute);
// Whether cells that the terminal erases or scrolls in while style is current look cleared: its
// background is the terminal's default and it is not in reverse video.
bool style_clears(const terminal_style& style);
