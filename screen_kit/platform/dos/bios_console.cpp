// The console backend on the PC: the cells go to the text screen's memory (B800:0000, or
// B000:0000 in the monochrome mode 7), the cursor and its shape to the BIOS (int 10h), and keys
// come from the BIOS keyboard (int 16h). The console starts from what the screen shows, and
// each present writes only the cells that changed since the last one.

#include "bios_console.h"

#include <stdint.h>
#include <string.h>

#include "bios_data.h"
#include "console.h"
#include "console_backend.h"
#include "dos_services.h"
#include "real_mode_address.h"
#include "real_mode_call.h"

namespace {

constexpr uint16_t colour_text_segment = 0xb800;
constexpr uint16_t monochrome_text_segment = 0xb000;  // the text memory of video mode 7
constexpr uint8_t monochrome_text_mode = 7;
constexpr uint16_t keyboard_flags_offset = 0x96;  // bit 4: an enhanced keyboard is present
constexpr uint8_t enhanced_keyboard = 0x10;
constexpr uint8_t bell_character = 7;

// The scan lines of each cursor type: in the colour modes' 8-line character cell, which VGA
// BIOSes scale to their font, and in the 14-line cell of the monochrome mode 7, which an MDA or
// Hercules BIOS takes as it is (the 8-line values would put the cursor mid-cell there).
uint16_t cursor_scan_lines(int type, bool monochrome) {
  switch (type) {
    case no_cursor:
      return 0x2000;  // start line bit 5: no cursor
    case solid_cursor:
      return monochrome ? 0x000d : 0x0007;
    default:
      return monochrome ? 0x0b0c : 0x0607;
  }
}

uint16_t text_screen_segment = colour_text_segment;
// What the text screen's memory holds: DOS's screen at start, then each present's cells.
screen_cell shown[screen_cell_count];

void call_video(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  real_mode_registers registers = registers_for(ax);
  registers.ebx = bx;
  registers.ecx = cx;
  registers.edx = dx;
  call_interrupt_10(&registers);
}

bool same_cell(const screen_cell& a, const screen_cell& b) {
  return a.character == b.character && a.attribute == b.attribute;
}

// Each run of changed cells goes to the text screen in one copy.
void write_changed_cells(const screen_cell* cells) {
  for (int start = 0; start < screen_cell_count;) {
    if (same_cell(cells[start], shown[start])) {
      ++start;
      continue;
    }
    int end = start + 1;
    while (end < screen_cell_count && !same_cell(cells[end], shown[end]))
      ++end;
    const uint16_t bytes = static_cast<uint16_t>((end - start) * sizeof(screen_cell));
    near_to_far(
        far_address(text_screen_segment, static_cast<uint16_t>(start * sizeof(screen_cell))),
        &cells[start], bytes);
    memcpy(&shown[start], &cells[start], bytes);
    start = end;
  }
}

void present(const screen_cell* cells, int cursor_column, int cursor_row, int cursor_type) {
  write_changed_cells(cells);
  const uint16_t position = static_cast<uint16_t>(((cursor_row - 1) << 8) | (cursor_column - 1));
  call_video(0x0200, 0, 0, position);
  call_video(0x0100, 0,
             cursor_scan_lines(cursor_type, text_screen_segment == monochrome_text_segment), 0);
}

bool keyboard_is_enhanced() {
  return (bios_data_byte(keyboard_flags_offset) & enhanced_keyboard) != 0;
}

// An extended key comes as character 0, or E0h from the enhanced keyboard's extra keys. Key
// 0000h is what the BIOS puts in for Ctrl-Break, which changes nothing (break_keys.h): skipped.
int next_key() {
  real_mode_registers registers;
  do {
    registers = registers_for(keyboard_is_enhanced() ? 0x1000 : 0x0000);
    call_interrupt_16(&registers);
  } while (static_cast<uint16_t>(registers.eax) == 0);
  const uint8_t character = static_cast<uint8_t>(registers.eax);
  const uint8_t scan_code = static_cast<uint8_t>(registers.eax >> 8);
  if (character == 0 || (character == 0xe0 && scan_code != 0)) return 256 + scan_code;
  return character;
}

void bell() {
  call_video(0x0e00 | bell_character, 0, 0, 0);
}

// A presentation shows at once, and nothing outside the program changes the screen while it
// works: keep_shown has nothing to do.
constexpr console_backend bios_backend = {present, next_key, bell, present};

}  // namespace

void bios_console_install() {
  real_mode_registers registers = registers_for(0x0f00);  // current video mode in AL
  call_interrupt_10(&registers);
  if (static_cast<uint8_t>(registers.eax) == monochrome_text_mode)
    text_screen_segment = monochrome_text_segment;
  far_to_near(shown, far_address(text_screen_segment, 0), sizeof shown);
  console_take_screen(shown);
  console_set_backend(&bios_backend);
}
