// The exchange sort over the name and description lists.

#include "driver_sort.h"

#include <string.h>

namespace sound_select {

namespace {

// Exchanges two zero-terminated strings, each up to its terminator; both fit a description
// field.
void exchange_strings(char* a, char* b) {
  char held[driver_description_size];
  strcpy(held, a);
  strcpy(a, b);
  strcpy(b, held);
}

char* description_field(char* descriptions, int16_t index) {
  return descriptions + index * driver_description_size;
}

}  // namespace

void sort_drivers(char names[][driver_name_size], char* descriptions, int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    for (int16_t j = static_cast<int16_t>(i + 1); j < count; ++j) {
      char* low = description_field(descriptions, i);
      char* high = description_field(descriptions, j);
      if (strcmp(low, high) <= 0) continue;
      exchange_strings(low, high);
      exchange_strings(names[i], names[j]);
    }
  }
}

}  // namespace sound_select
