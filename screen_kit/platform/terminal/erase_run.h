#pragma once
// Runs of blanks erased with one sequence (ECH, or EL to the row's end) where that takes fewer
// bytes than writing them: blanks in the terminal's own colours on any terminal that erases, in
// another background where the terminal fills erased cells with it.

#include <stdint.h>

#include "terminal_profile.h"

constexpr int erase_sequence_size = 16;

struct erased_run {
  int cells;  // the cells the sequence erases; 0: the run is written instead
  char sequence[erase_sequence_size];
  int length;
};

// Of run cells of look (see cell_look.h), those erased at once. move_after: the bytes that
// moving over the erased cells then takes beyond what writing them leaves to move; to_end: the
// run ends at the terminal's last column. Pre: the current style clears where look is
// cleared_look, and is look's own otherwise.
erased_run choose_erase(const terminal_profile& profile, int32_t look, int run, int move_after,
                        bool to_end);
