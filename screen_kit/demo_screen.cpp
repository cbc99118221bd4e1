// The screens both selectors share.

#include "demo_screen.h"

#include "console.h"
#include "panel.h"

namespace {

constexpr int black = 0, blue = 1, white = 15;
constexpr int centre_column = 40;
constexpr int menu_title_row = 3, hint_row = 24;

void write_centered(int row, const char* text) {
  gotoxy(centre_column, row);
  put_centered(text);
}

}  // namespace

void draw_title_screen(const char* menu_title) {
  draw_panel(1, 1, screen_columns, screen_rows, blue, white, "VELTRO/KARNEF Demo Disk",
             single_frame);
  write_centered(menu_title_row, menu_title);
  write_centered(hint_row, "Press ESC to cancel DEMO.");
}

void clear_hint() {
  clear_region(2, hint_row, screen_columns - 1, hint_row, blue, white);
}

void show_plain_screen() {
  _setcursortype(normal_cursor);
  window(1, 1, screen_columns, screen_rows);
  textcolor(white);
  textbackground(black);
  clrscr();
}
