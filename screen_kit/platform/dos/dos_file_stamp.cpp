// A file's date and time through int 21h 5700h and 5701h: DOS's packed words.

#include "dos_call.h"
#include "dos_services.h"

uint16_t dos_get_file_stamp(uint16_t handle, file_stamp* stamp) {
  real_mode_registers registers = registers_for(0x5700);
  registers.ebx = handle;
  const uint16_t error = dos_call(&registers);
  if (error == 0) {
    stamp->time = static_cast<uint16_t>(registers.ecx);
    stamp->date = static_cast<uint16_t>(registers.edx);
  }
  return error;
}

uint16_t dos_set_file_stamp(uint16_t handle, const file_stamp* stamp) {
  real_mode_registers registers = registers_for(0x5701);
  registers.ebx = handle;
  registers.ecx = stamp->time;
  registers.edx = stamp->date;
  return dos_call(&registers);
}
