// The register image that every interrupt call starts from.

#include "real_mode_address.h"
#include "real_mode_call.h"

real_mode_registers registers_for(uint16_t ax) {
  real_mode_registers registers = {};
  registers.eax = ax;
  registers.ds = program_segment();
  registers.es = registers.ds;
  return registers;
}
