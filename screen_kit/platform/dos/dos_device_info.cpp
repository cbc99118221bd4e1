// What a handle is open on, through int 21h 4400h.

#include "dos_call.h"
#include "dos_services.h"

uint16_t dos_get_device_info(uint16_t handle, uint16_t* info) {
  real_mode_registers registers = registers_for(0x4400);
  registers.ebx = handle;
  const uint16_t error = dos_call(&registers);
  if (error == 0) *info = static_cast<uint16_t>(registers.edx);
  return error;
}
