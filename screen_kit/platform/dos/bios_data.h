#pragma once
// The BIOS data area (segment 40h): what the BIOS keeps of the display, the keyboard and the
// break key, read and written where it lies.

#include <stdint.h>

#include "dos_services.h"
#include "real_mode_address.h"

constexpr uint16_t bios_data_segment = 0x40;

inline uint8_t bios_data_byte(uint16_t offset) {
  uint8_t byte = 0;
  far_to_near(&byte, far_address(bios_data_segment, offset), sizeof byte);
  return byte;
}

inline uint16_t bios_data_word(uint16_t offset) {
  uint16_t word = 0;
  far_to_near(&word, far_address(bios_data_segment, offset), sizeof word);
  return word;
}

inline void set_bios_data_byte(uint16_t offset, uint8_t byte) {
  near_to_far(far_address(bios_data_segment, offset), &byte, sizeof byte);
}
