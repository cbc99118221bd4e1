#pragma once
// Building and taking apart far_ptr values, and copies between any two real-mode addresses.

#include <stdint.h>

#include "platform_types.h"

inline far_ptr far_address(uint16_t segment, uint16_t offset) {
  return reinterpret_cast<far_ptr>((static_cast<uintptr_t>(segment) << 16) | offset);
}

inline uint16_t segment_of(far_ptr address) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(address) >> 16);
}

inline uint16_t offset_of(far_ptr address) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(address));
}

// The program's own segment: a .COM keeps code, data and stack in one.
inline uint16_t program_segment() {
  uint16_t segment;
  asm("movw %%ds, %0" : "=r"(segment));
  return segment;
}

// Offsets of near memory: every near address of the program is below 64 KiB.
inline uint16_t near_offset(const void* near_memory) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(near_memory));
}

extern "C" void copy_far(uint16_t target_segment, uint16_t target_offset, uint16_t source_segment,
                         uint16_t source_offset, uint16_t count);
