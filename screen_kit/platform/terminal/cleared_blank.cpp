// Blanks that look cleared.

#include "cleared_blank.h"

bool style_clears(const terminal_style& style) {
  // A negative background means the terminal's default; reverse video would fill a blank with the
  // foreground colour.
  return style.background < 0 && !style.reverse;
}

bool blank_looks_cleared(const terminal_profile& profile, uint8_t attribute) {
  return style_clears(style_of_attribute(profile, attribute));
}
