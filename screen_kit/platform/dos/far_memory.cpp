// Far memory: blocks of paragraphs from DOS (int 21h 48h, 49h) outside the program's segment.

#include "dos_call.h"
#include "dos_services.h"
#include "real_mode_address.h"

far_ptr far_alloc(uint32_t bytes) {
  // Rounds up to 16-byte paragraphs: 16 bytes take 1, 17 take 2. Zero bytes, or a size so large
  // that the sum wraps, give 0 paragraphs and so null.
  const uint32_t paragraphs = (bytes + 15) >> 4;
  if (paragraphs == 0 || paragraphs > 0xffff) return nullptr;
  real_mode_registers registers = registers_for(0x4800);
  registers.ebx = paragraphs;
  if (dos_call(&registers) != 0) return nullptr;
  return far_address(static_cast<uint16_t>(registers.eax), 0);
}

// DOS knows the block by its segment alone, so this takes the pointer far_alloc returned; DOS's
// error, if any, is dropped.
void far_free(far_ptr block) {
  if (block == nullptr) return;
  real_mode_registers registers = registers_for(0x4900);
  registers.es = segment_of(block);
  dos_call(&registers);
}

// The result stays valid only as long as the near memory does.
far_ptr far_pointer_to(void* near_memory) {
  return far_address(program_segment(), near_offset(near_memory));
}

void far_to_near(void* destination, far_ptr source, uint16_t count) {
  copy_far(program_segment(), near_offset(destination), segment_of(source), offset_of(source),
           count);
}

void near_to_far(far_ptr destination, const void* source, uint16_t count) {
  copy_far(segment_of(destination), offset_of(destination), program_segment(), near_offset(source),
           count);
}
