// Erasing a run of blanks at once.

#include "erase_run.h"

#include <stdio.h>

#include "cell_look.h"
#include "terminal_style.h"

// A reversed blank's colour is not the background; a blank in colour is erased only where the
// terminal fills with it.
erased_run choose_erase(const terminal_profile& profile, int32_t look, int run, int move_after,
                        bool to_end) {
  erased_run erased = {};
  if (!profile.erases || character_of(look) != ' ') return erased;
  if (look != cleared_look) {
    if (!profile.erase_fills) return erased;
    if (style_of_attribute(profile, attribute_of(look)).reverse) return erased;
  }
  if (to_end) {
    erased.length = snprintf(erased.sequence, sizeof erased.sequence, "\x1b[K");
    move_after = 0;
  } else {
    erased.length = snprintf(erased.sequence, sizeof erased.sequence, "\x1b[%dX", run);
  }
  if (run > erased.length + move_after) erased.cells = run;
  return erased;
}
