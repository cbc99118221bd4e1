#pragma once
// Software interrupts with a register image: the registers are loaded from it, the interrupt
// runs, and the registers and flags it left are stored back.

#include <stdint.h>

struct real_mode_registers {
  uint32_t eax, ebx, ecx, edx, esi, edi;
  uint16_t ds, es;
  uint16_t flags;  // as the interrupt left them; bit 0 is the carry, DOS's error flag
};

extern "C" void call_interrupt_10(real_mode_registers* registers);  // BIOS video
extern "C" void call_interrupt_16(real_mode_registers* registers);  // BIOS keyboard
extern "C" void call_interrupt_21(real_mode_registers* registers);  // DOS

constexpr uint16_t carry_flag = 0x0001;

// A register image with DS and ES at the program's segment, everything else zero.
real_mode_registers registers_for(uint16_t ax);
