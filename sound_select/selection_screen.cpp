// The title screen and the list box of the digitized selector, and the screen it leaves after
// ESC.

#include "selection_screen.h"

#include "console.h"
#include "panel.h"

namespace {

constexpr int blue = 1, light_grey = 7, white = 15, black = 0;
constexpr int centre_column = 40;
constexpr int box_left = 16, box_top = 6, box_right = 63, box_bottom = 20;
constexpr int hint_row = 24;

void write_centered(int row, const char* text) {
  gotoxy(centre_column, row);
  put_centered(text);
}

}  // namespace

void draw_title_screen() {
  draw_panel(1, 1, screen_columns, screen_rows, blue, white, "VELTRO/KARNEF Demo Disk",
             single_frame);
  write_centered(3, "Digitized Sound Driver Selection Menu");
  write_centered(hint_row, "Press ESC to cancel DEMO.");
}

void draw_driver_box() {
  draw_panel(box_left, box_top, box_right, box_bottom, light_grey, black, "Sound Drivers Available",
             double_frame);
}

void clear_driver_box_and_hint() {
  clear_region(box_left, box_top, box_right, box_bottom, blue, white);
  clear_region(2, hint_row, screen_columns - 1, hint_row, blue, white);
}

void show_plain_screen() {
  _setcursortype(normal_cursor);
  window(1, 1, screen_columns, screen_rows);
  textcolor(white);
  textbackground(black);
  clrscr();
}
