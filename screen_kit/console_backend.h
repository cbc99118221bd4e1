#pragma once
// What presents the console and supplies its keys. A harmless null backend is in place until
// one is installed, so the console never checks for a missing one.

#include "screen_cell.h"

struct console_backend {
  // Shows cells (screen_rows * screen_columns, row by row) and the cursor (screen coordinates,
  // 1-based, with its cursor_type). A hidden cursor (no_cursor) is placed all the same: at the
  // console's focus, where there is one (console.h), for the screen readers that follow it.
  // Called before each key wait and when the program ends.
  void (*present)(const screen_cell* cells, int cursor_column, int cursor_row, int cursor_type);
  // Waits for one key: 1-255 for a character, 256 + scan code for an extended key, never 0
  // (Ctrl-@ is 256 + 3, as the PC keyboard reports it). The console hands this code on whole.
  int (*next_key)();
  void (*bell)();
};

// backend may be null: the null backend then presents nothing and answers ESC to every key wait.
void console_set_backend(const console_backend* backend);
