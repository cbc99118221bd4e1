#pragma once
// Runs of blanks erased with one sequence (ECH) where the terminal fills them with the
// background and that takes fewer bytes than writing them.

#include <stdint.h>

#include "terminal_profile.h"

constexpr int erase_sequence_size = 16;

struct erased_run {
  int cells;  // the cells the sequence erases; 0: the run is written instead
  char sequence[erase_sequence_size];
  int length;
};

// Of run cells of look (see cell_look.h), those erased at once.
erased_run choose_erase(const terminal_profile& profile, int32_t look, int run);
