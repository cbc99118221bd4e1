// The video mode for the program's run (video_mode.h), from what the BIOS data area says.

#include "video_mode.h"

#include <stdint.h>

#include "bios_data.h"
#include "real_mode_call.h"

namespace {

constexpr uint16_t equipment_offset = 0x10;  // bits 4-5: the display the machine started with
constexpr uint16_t video_mode_offset = 0x49;
constexpr uint16_t screen_columns_offset = 0x4a;
constexpr uint16_t monochrome_display = 0x30;
constexpr uint8_t colour_text_mode = 3;
constexpr uint8_t monochrome_text_mode = 7;

bool mode_changed = false;
uint8_t earlier_mode;

bool is_80_column_text(uint8_t mode, uint16_t columns) {
  return (mode == 2 || mode == colour_text_mode || mode == monochrome_text_mode) && columns == 80;
}

void set_video_mode(uint8_t mode) {
  real_mode_registers registers = registers_for(mode);  // AH = 00h
  call_interrupt_10(&registers);
}

}  // namespace

void dos_take_text_mode() {
  const uint8_t mode = bios_data_byte(video_mode_offset);
  if (is_80_column_text(mode, bios_data_word(screen_columns_offset))) return;
  const bool monochrome =
      (bios_data_word(equipment_offset) & monochrome_display) == monochrome_display;
  earlier_mode = mode;
  mode_changed = true;
  set_video_mode(monochrome ? monochrome_text_mode : colour_text_mode);
}

bool dos_give_back_video_mode() {
  if (!mode_changed) return false;
  mode_changed = false;
  set_video_mode(earlier_mode);
  return true;
}
