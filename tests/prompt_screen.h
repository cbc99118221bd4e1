#pragma once
// Test support for the disk error prompt: the dialog as it must look over a given screen, cell
// by cell. The screens, their comparison and the scripted keys come from screen_check.h.

#include "screen_check.h"

namespace prompt_test {

using namespace screen_test;

constexpr uint8_t dialog_attribute = 0x4F;  // white on red

// The dialog over under: single frame at columns 15-66, rows 10-16, the three lines centred on
// column 40, every cell white on red.
inline screen dialog_over(screen under) {
  constexpr uint8_t top_left = 0xDA, top_right = 0xBF, bottom_left = 0xC0, bottom_right = 0xD9;
  constexpr uint8_t horizontal = 0xC4, vertical = 0xB3;
  for (int row = 10; row <= 16; ++row)
    for (int column = 15; column <= 66; ++column) {
      const bool edge_row = row == 10 || row == 16, edge_column = column == 15 || column == 66;
      uint8_t character = ' ';
      if (edge_row && edge_column)
        character = row == 10 ? (column == 15 ? top_left : top_right)
                              : (column == 15 ? bottom_left : bottom_right);
      else if (edge_row)
        character = horizontal;
      else if (edge_column)
        character = vertical;
      cell_at(under, column, row) = {character, dialog_attribute};
    }
  put_text(under, 29, 11, "A disk error has occured!", dialog_attribute);
  put_text(under, 32, 14, "Press 'R' to retry.", dialog_attribute);
  put_text(under, 22, 15, "Press ESC to terminate Install Program.", dialog_attribute);
  return under;
}

}  // namespace prompt_test
