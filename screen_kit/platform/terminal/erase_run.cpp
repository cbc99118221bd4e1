// Erasing a run of blanks at once.

#include "erase_run.h"

#include <stdio.h>

#include "cell_look.h"
#include "terminal_style.h"

// A cleared blank is moved over, not erased; a reversed blank's colour is not the background.
erased_run choose_erase(const terminal_profile& profile, int32_t look, int run) {
  erased_run erased = {};
  const uint8_t character = character_of(look);
  if (!profile.erase_fills || look == cleared_look || (character != ' ' && character != 0))
    return erased;
  if (style_of_attribute(profile, attribute_of(look)).reverse) return erased;
  constexpr int move_after = 5;  // the usual cost of skipping the erased cells afterwards
  erased.length = snprintf(erased.sequence, sizeof erased.sequence, "\x1b[%dX", run);
  if (run > erased.length + move_after) erased.cells = run;
  return erased;
}
