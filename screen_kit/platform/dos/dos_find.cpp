// Directory search: DOS fills the find block, which is its disk transfer area, byte for byte.

#include "dos_call.h"
#include "dos_services.h"
#include "real_mode_address.h"

namespace {

uint16_t use_as_transfer_area(find_block* found) {
  real_mode_registers registers = registers_for(0x1a00);
  registers.edx = near_offset(found);
  return dos_call(&registers);
}

}  // namespace

uint16_t dos_find_first(const char* pattern, uint8_t attrib, find_block* found) {
  use_as_transfer_area(found);
  real_mode_registers registers = registers_for(0x4e00);
  registers.ecx = attrib;
  registers.edx = near_offset(pattern);
  return dos_call(&registers);
}

uint16_t dos_find_next(find_block* found) {
  use_as_transfer_area(found);
  real_mode_registers registers = registers_for(0x4f00);
  return dos_call(&registers);
}
