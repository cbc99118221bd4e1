// Ctrl-Break and Ctrl-C while the program runs (break_keys.h).

#include "break_keys.h"

#include <stdint.h>

#include "bios_data.h"
#include "dos_call.h"
#include "real_mode_address.h"
#include "real_mode_call.h"

// Saves DOS's break setting and the int 1Bh vector, points int 1Bh and int 23h at the two entries
// declared here, and later puts the saved values back. The taken flag joins the two halves:
// dos_give_back_break acts only after dos_take_break, and once per take.
extern "C" void break_key_entry();
extern "C" void break_entry();

namespace {

constexpr uint16_t break_flag_offset = 0x71;  // bit 7: the BIOS saw Ctrl-Break
constexpr uint8_t break_seen = 0x80;
constexpr uint8_t break_key_vector = 0x1b;
constexpr uint8_t break_vector = 0x23;

bool taken = false;
uint8_t dos_break_checking;  // DOS's BREAK setting at the start
uint16_t bios_break_key_offset, bios_break_key_segment;

void set_vector(uint8_t number, void (*entry)()) {
  // AH 25h sets a vector and AL names it: number 1Bh gives AX 251Bh.
  real_mode_registers registers = registers_for(static_cast<uint16_t>(0x2500 | number));
  registers.edx = near_offset(reinterpret_cast<const void*>(entry));
  call_interrupt_21(&registers);
}

void set_break_checking(uint8_t on) {
  real_mode_registers registers = registers_for(0x3301);
  registers.edx = on;
  call_interrupt_21(&registers);
}

void clear_bios_break_flag() {
  const uint8_t flag = bios_data_byte(break_flag_offset);
  set_bios_data_byte(break_flag_offset, static_cast<uint8_t>(flag & ~break_seen));
}

// The BIOS puts key 0000h into its buffer for Ctrl-Break: one left there would reach the shell.
void drop_pending_break_key() {
  // Function 01h only looks; function 00h would wait for a key if the buffer were empty.
  real_mode_registers peek = registers_for(0x0100);
  call_interrupt_16(&peek);
  const bool key_waiting = (peek.flags & 0x40) == 0;  // ZF clear
  if (!key_waiting || static_cast<uint16_t>(peek.eax) != 0) return;
  real_mode_registers read = registers_for(0x0000);
  call_interrupt_16(&read);
}

}  // namespace

void dos_take_break() {
  real_mode_registers registers = registers_for(0x3300);
  call_interrupt_21(&registers);
  dos_break_checking = static_cast<uint8_t>(registers.edx & 1);
  // Read before set_vector replaces it, or the program's own entry would be saved as the BIOS's.
  registers = registers_for(0x3500 | break_key_vector);
  call_interrupt_21(&registers);
  bios_break_key_offset = static_cast<uint16_t>(registers.ebx);
  bios_break_key_segment = registers.es;
  set_vector(break_vector, break_entry);
  set_vector(break_key_vector, break_key_entry);
  set_break_checking(0);
  taken = true;
}

void dos_give_back_break() {
  // Without a take the saved vector is still 0000:0000, which must not be installed.
  if (!taken) return;
  taken = false;
  set_break_checking(dos_break_checking);
  clear_bios_break_flag();
  drop_pending_break_key();
  // Not through set_vector: the saved handler lies in its own segment, which DS has to carry.
  real_mode_registers registers = registers_for(0x2500 | break_key_vector);
  registers.edx = bios_break_key_offset;
  registers.ds = bios_break_key_segment;
  call_interrupt_21(&registers);
}
