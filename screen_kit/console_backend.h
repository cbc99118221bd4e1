#pragma once
// What presents the console and supplies its keys. A harmless null backend is in place until
// one is installed, so the console never checks for a missing one.

#include "screen_cell.h"

using present_function = void (*)(const screen_cell* cells, int cursor_column, int cursor_row,
                                  int cursor_type);

// What show_now and keep_shown do unless a backend says otherwise: nothing, as suits a backend
// whose presentations only matter at key waits (the tests' recording ones).
inline void show_nothing_more(const screen_cell*, int, int, int) {}

struct console_backend {
  // Shows cells (screen_rows * screen_columns, row by row) and the cursor (screen coordinates,
  // 1-based, with its cursor_type). A hidden cursor (no_cursor) is placed all the same: at the
  // console's focus, where there is one (console.h), for the screen readers that follow it.
  // Called before each key wait and when the program ends. A backend may hold a presentation
  // back until no key is typed ahead, to answer keys typed ahead with one update.
  present_function present;
  // Waits for one key: 1-255 for a character, 256 + scan code for an extended key, never 0
  // (Ctrl-@ is 256 + 3, as the PC keyboard reports it). The console hands this code on whole.
  int (*next_key)();
  void (*bell)();
  // Shows cells and cursor at once, held back by nothing: before work that may keep the program
  // from its next key wait for long (console_show_now).
  present_function show_now = show_nothing_more;
  // Between the steps of long work (console_keep_shown): shows cells and cursor again when the
  // backend last did so long enough ago for the screen to need it (a resize, a return to the
  // foreground). Called as often as once a chunk of a copy: it costs next to nothing otherwise.
  present_function keep_shown = show_nothing_more;
};

// backend may be null: the null backend then presents nothing and answers ESC to every key wait.
void console_set_backend(const console_backend* backend);
