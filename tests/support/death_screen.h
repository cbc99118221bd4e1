#pragma once
// A console backend for death tests: each presented screen goes to stderr as one line, so that
// the test can match what the program left on the screen before it ended.

#include <stdio.h>

#include <string>

#include "console_backend.h"
#include "demo_screens.h"
#include "read_key.h"
#include "screen_check.h"

namespace death_screen {

// "[TOP ROW] rest blank|written, cursor C,R type T": the top row's text without its trailing
// blanks, and whether the screen is otherwise the plain white-on-black screen with that row.
inline void report_screen(const screen_cell* cells, int cursor_column, int cursor_row,
                          int cursor_type) {
  const screen_test::screen shown(cells, cells + screen_cell_count);
  std::string top = screen_test::row_text(shown, 1);
  top.erase(top.find_last_not_of(' ') + 1);
  screen_test::screen expected = screen_test::plain_screen();
  screen_test::put_text(expected, 1, 1, top, screen_test::plain_attribute);
  fprintf(stderr, "[%s] rest %s, cursor %d,%d type %d\n", top.c_str(),
          screen_test::same_screen(expected, shown) ? "blank" : "written", cursor_column,
          cursor_row, cursor_type);
}

inline int no_key() {
  fprintf(stderr, "waited for a key\n");
  return key_escape;
}

inline void no_bell() {}

inline const console_backend reporting_backend = {report_screen, no_key, no_bell};

}  // namespace death_screen
