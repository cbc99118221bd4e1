#pragma once
// Test support for the disk error prompt: the dialog as it must look over a given screen, and
// the screen terminate leaves, cell by cell. The screens, their comparison and the scripted keys
// come from screen_check.h.

#include "screen_check.h"
#include "text_colour.h"

namespace prompt_test {

using namespace screen_test;

constexpr uint8_t dialog_attribute = text_attribute(white, red);

// The dialog over under: single frame at columns 15-66, rows 10-16, the three lines centred on
// column 40, every cell white on red.
inline screen dialog_over(screen under) {
  put_panel(under, 15, 10, 66, 16, dialog_attribute, single_line);
  put_text(under, 29, 11, "A disk error has occured!", dialog_attribute);
  put_text(under, 32, 14, "Press 'R' to retry.", dialog_attribute);
  put_text(under, 22, 15, "Press ESC to terminate Install Program.", dialog_attribute);
  return under;
}

// What terminate leaves: the message at the top left of a blank white-on-black screen.
inline screen terminated_screen() {
  const uint8_t plain = text_attribute(white, black);
  screen s(screen_cell_count, screen_cell{' ', plain});
  put_text(s, 1, 1, "Installation terminated!", plain);
  return s;
}

}  // namespace prompt_test
