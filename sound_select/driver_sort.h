#pragma once
// Sorting the two driver lists together by description.

#include <stdint.h>

#include "sound_select.h"

namespace sound_select {

// An exchange sort: for each position i, every later entry j whose description compares
// smaller (strcmp) is exchanged with entry i, names along with descriptions. Equal
// descriptions are never exchanged with each other, but their order can still change through
// exchanges with others: P, Q, R with P = Q > R ends R, Q, P.
void sort_drivers(char names[][driver_name_size], char* descriptions, int16_t count);

}  // namespace sound_select
