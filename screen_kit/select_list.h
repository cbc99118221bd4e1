#pragma once
// The modal scrolling selection list. items: count records item_size bytes apart, each
// beginning with a zero-terminated description. The caller has drawn the framed box in
// attribute 112 and left the whole screen as the window. Returns the chosen index after Enter,
// -1 after ESC.

#include <stdint.h>

int16_t select_from_list(int16_t left, int16_t top, int16_t right, int16_t bottom,
                         const void* items, uint16_t item_size, int16_t count, int16_t initial);
