// File handles through int 21h: open, create, close, read, write, seek.

#include "dos_call.h"
#include "dos_services.h"
#include "real_mode_address.h"
#include "written_files.h"

namespace {

uint16_t low_word(uint32_t value) {
  return static_cast<uint16_t>(value);
}

// The path goes to DOS as an offset alone, since registers_for has already set DS to the program's
// segment. *handle is written only on success, so after an error the caller's value stands.
uint16_t open_or_create(uint16_t ax, const char* path, uint16_t attrib, uint16_t* handle) {
  real_mode_registers registers = registers_for(ax);
  registers.ecx = attrib;
  registers.edx = near_offset(path);
  const uint16_t error = dos_call(&registers);
  if (error == 0) *handle = low_word(registers.eax);
  return error;
}

// *done is set on both outcomes, to 0 on an error. Success can still mean fewer bytes than count,
// as at the end of a file, so callers compare the two.
uint16_t transfer(uint16_t ax, uint16_t handle, far_ptr buffer, uint16_t count, uint16_t* done) {
  real_mode_registers registers = registers_for(ax);
  registers.ebx = handle;
  registers.ecx = count;
  // Replaces the program's segment, so the buffer may lie anywhere in real-mode memory.
  registers.ds = segment_of(buffer);
  registers.edx = offset_of(buffer);
  const uint16_t error = dos_call(&registers);
  *done = error == 0 ? low_word(registers.eax) : 0;
  return error;
}

}  // namespace

uint16_t dos_open(const char* path, uint8_t mode, uint16_t* handle) {
  const uint16_t error = open_or_create(static_cast<uint16_t>(0x3d00 | mode), path, 0, handle);
  if (error == 0 && mode != dos_read_access) note_written_file(*handle);
  return error;
}

uint16_t dos_create(const char* path, uint16_t attrib, uint16_t* handle) {
  const uint16_t error = open_or_create(0x3c00, path, attrib, handle);
  if (error == 0) note_written_file(*handle);
  return error;
}

uint16_t dos_close(uint16_t handle) {
  real_mode_registers registers = registers_for(0x3e00);
  registers.ebx = handle;
  const uint16_t error = dos_call(&registers);
  // A failed close keeps the note; after a good one DOS may give the same number to another file.
  if (error == 0) forget_written_file(handle);
  return error;
}

uint16_t dos_read(uint16_t handle, far_ptr buffer, uint16_t count, uint16_t* done) {
  return transfer(0x3f00, handle, buffer, count, done);
}

uint16_t dos_write(uint16_t handle, far_ptr buffer, uint16_t count, uint16_t* done) {
  return transfer(0x4000, handle, buffer, count, done);
}

uint16_t dos_seek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t* position) {
  // Unsigned, so a negative offset splits into plain halves: -2 is 0xFFFFFFFE, giving CX 0xFFFF
  // and DX 0xFFFE.
  const uint32_t distance = static_cast<uint32_t>(offset);
  real_mode_registers registers = registers_for(static_cast<uint16_t>(0x4200 | origin));
  registers.ebx = handle;
  registers.ecx = distance >> 16;
  registers.edx = low_word(distance);
  const uint16_t error = dos_call(&registers);
  // The new position comes back in DX:AX: DX 1 and AX 0x0200 make 0x10200.
  if (error == 0) *position = (registers.edx << 16) | low_word(registers.eax);
  return error;
}
