// The screens both selectors share.

#include "demo_screen.h"

#include "console.h"
#include "panel.h"
#include "select_list.h"
#include "text_colour.h"

namespace {

constexpr int16_t menu_title_row = 3, hint_row = 24;
// The list's columns, inside the frame's sides.
constexpr int16_t list_left = driver_box_left + 1, list_right = driver_box_right - 1;

}  // namespace

void draw_title_screen(const char* menu_title) {
  // The panel comes first: it leaves the whole screen as the window and white on blue as the
  // attribute, which the two centred lines rely on.
  draw_panel(1, 1, screen_columns, screen_rows, blue, white, "VELTRO/KARNEF Demo Disk",
             single_frame);
  write_centred(menu_title_row, menu_title);
  write_centred(hint_row, "Press ESC to cancel DEMO.");
}

void clear_hint() {
  clear_region(2, hint_row, screen_columns - 1, hint_row, blue, white);
}

void show_plain_screen() {
  _setcursortype(normal_cursor);
  // Window and colours are set before clrscr, which blanks only the current window in the current
  // attribute.
  window(1, 1, screen_columns, screen_rows);
  textcolor(white);
  textbackground(black);
  clrscr();
}

void draw_driver_box(driver_box box, const char* caption) {
  draw_panel(driver_box_left, box.top, driver_box_right, box.bottom, light_grey, black, caption,
             double_frame);
}

int16_t select_in_driver_box(driver_box box, const void* items, uint16_t item_size, int16_t count) {
  // One row inside each frame line: the default box, 6 to 20, gives list rows 7 to 19. Call it
  // after draw_driver_box, which leaves the attribute the list expects.
  return select_from_list(list_left, static_cast<int16_t>(box.top + 1), list_right,
                          static_cast<int16_t>(box.bottom - 1), items, item_size, count, 0);
}

// Pass the same box that was drawn, or rows of its frame stay.
void clear_driver_box(driver_box box) {
  clear_region(driver_box_left, box.top, driver_box_right, box.bottom, blue, white);
}
