// A small program for the terminal backend's tests: it draws a known screen (all 256 glyphs,
// all 256 attributes, both frame styles) and logs every key it reads.
//
// Keys that do more than being logged: q ends normally with the screen left standing, Q clears
// the screen first, x calls exit(7), a calls abort(), 0/1/2 set the cursor type.

#include <stdlib.h>

#include "console.h"
#include "program_run.h"
#include "read_key.h"

namespace {

constexpr int grid_left = 3, grid_top = 3;         // the glyphs, codes 0-255, in light grey
constexpr int colours_left = 23, colours_top = 3;  // 'x' in every attribute: column fg, row bg
constexpr int log_left = 44, log_top = 3, log_right = 78, log_bottom = 18;

void draw_frame(int left, int top, int right, int bottom, const char* corners_and_lines) {
  // corners_and_lines: top-left, top-right, bottom-left, bottom-right, horizontal, vertical
  screen_cell line[screen_columns] = {};
  const uint8_t attribute = 0x1F;
  const auto* c = reinterpret_cast<const uint8_t*>(corners_and_lines);
  for (int x = left; x <= right; ++x)
    line[x - left] = {x == left ? c[0] : x == right ? c[1] : c[4], attribute};
  puttext(left, top, right, top, line);
  for (int x = left; x <= right; ++x)
    line[x - left] = {x == left ? c[2] : x == right ? c[3] : c[4], attribute};
  puttext(left, bottom, right, bottom, line);
  for (int y = top + 1; y < bottom; ++y) {
    const screen_cell side = {c[5], attribute};
    puttext(left, y, left, y, &side);
    puttext(right, y, right, y, &side);
  }
}

void draw_screen() {
  textattr(0x07);
  clrscr();
  textattr(0x1F);
  gotoxy(1, 1);
  cputs(" terminal demo                                                                  ");
  for (int code = 0; code < 256; ++code) {
    const screen_cell glyph = {static_cast<uint8_t>(code), 0x07};
    puttext(grid_left + code % 16, grid_top + code / 16, grid_left + code % 16,
            grid_top + code / 16, &glyph);
    const screen_cell colour = {'x', static_cast<uint8_t>(code)};
    puttext(colours_left + code % 16, colours_top + code / 16, colours_left + code % 16,
            colours_top + code / 16, &colour);
  }
  draw_frame(grid_left - 1, grid_top - 1, grid_left + 16, grid_top + 16,
             "\xDA\xBF\xC0\xD9\xC4\xB3");
  draw_frame(colours_left - 1, colours_top - 1, colours_left + 16, colours_top + 16,
             "\xC9\xBB\xC8\xBC\xCD\xBA");
}

void show_count(int count, int last_key) {
  textattr(0x0E);
  gotoxy(1, 21);
  cprintf("keys read: %d, last key: %d   ", count, last_key);
}

// Appends a line to the key log, a window of its own that scrolls.
void log_key(int key) {
  static int log_x = 1, log_y = 1;
  window(log_left, log_top, log_right, log_bottom);
  gotoxy(log_x, log_y);
  textattr(0x0A);
  cprintf("key %d\r\n", key);
  log_x = wherex();
  log_y = wherey();
  window(1, 1, screen_columns, screen_rows);
}

int demo_flow() {
  draw_screen();
  show_count(0, 0);
  for (int count = 1;; ++count) {
    const int key = read_key();
    log_key(key);
    show_count(count, key);
    switch (key) {
      case 'q':
        return 0;
      case 'Q':
        textattr(0x07);
        clrscr();
        return 0;
      case 'x':
        exit(7);
      case 'a':
        abort();
      case '0':
      case '1':
      case '2':
        _setcursortype(key - '0');
        break;
      default:
        break;
    }
  }
}

}  // namespace

int main(int argument_count, char** arguments) {
  const program_about about = {"terminal_demo", "The terminal backend's test program.\n"};
  return run_program(about, demo_flow, argument_count, arguments);
}
