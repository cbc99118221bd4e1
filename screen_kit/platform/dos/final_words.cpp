// The last screen's words, written again in the mode given back at exit (final_words.h).

#include "final_words.h"

#include <stdint.h>

#include "real_mode_call.h"

namespace {

constexpr uint8_t first_frame_character = 0xb3;  // code page 437's box-drawing characters
constexpr uint8_t last_frame_character = 0xda;
constexpr uint8_t graphics_colour = 7;  // light grey, as DOS's own text

bool is_blank(uint8_t character) {
  return character == ' ' || character == 0 ||
         (character >= first_frame_character && character <= last_frame_character);
}

// The BIOS's teletype output: the cursor moves on, and in a graphics mode the character is
// drawn in the colour given.
void write_character(uint8_t character) {
  real_mode_registers registers = registers_for(static_cast<uint16_t>(0x0e00 | character));
  registers.ebx = graphics_colour;  // page 0
  call_interrupt_10(&registers);
}

void write_row(const screen_cell* row) {
  int first = 0, last = screen_columns - 1;
  while (first <= last && is_blank(row[first].character))
    ++first;
  while (last >= first && is_blank(row[last].character))
    --last;
  if (first > last) return;
  for (int column = first; column <= last; ++column)
    write_character(is_blank(row[column].character) ? ' ' : row[column].character);
  write_character('\r');
  write_character('\n');
}

}  // namespace

void write_final_words(const screen_cell* cells) {
  for (int row = 0; row < screen_rows; ++row)
    write_row(cells + row * screen_columns);
}
