// The title screen of the MIDI selector and the screen it ends on.

#include "title_screen.h"

#include "console.h"
#include "panel.h"

namespace {

// Draws the selector's opening screen, blanks its hint row and leaves a plain screen at the end,
// all through the console's shared window, colours and cursor.
constexpr int blue = 1, white = 15, black = 0;
constexpr int centre_column = 40;
constexpr int hint_row = 24;

// gotoxy counts from the active window, so row is a screen row only while the window is the whole
// screen.
void write_centered(int row, const char* text) {
  gotoxy(centre_column, row);
  put_centered(text);
}

}  // namespace

void draw_title_screen() {
  draw_panel(1, 1, screen_columns, screen_rows, blue, white, "VELTRO/KARNEF Demo Disk",
             single_frame);
  write_centered(3, "Midi Driver Selection Menu");
  write_centered(hint_row, "Press ESC to cancel DEMO.");
}

void clear_hint() {
  clear_region(2, hint_row, screen_columns - 1, hint_row, blue, white);
}

void show_final_screen() {
  _setcursortype(normal_cursor);
  // clrscr blanks just the active window in the current colours, so window and colours are set
  // first.
  window(1, 1, screen_columns, screen_rows);
  textcolor(white);
  textbackground(black);
  clrscr();
}
