// The text console over one 80x25 cell array.

#include "console.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "console_backend.h"
#include "read_key.h"
#include "text_colour.h"

namespace {

constexpr uint8_t start_attribute = text_attribute(light_grey, black);

// With no backend installed a key wait still ends: the ESC it gets makes loops such as the disk
// error prompt's finish instead of waiting for ever.
int answer_escape() {
  return key_escape;
}
void stay_silent() {}
constexpr console_backend null_backend = {show_nothing_more, answer_escape, stay_silent};

const console_backend* backend = &null_backend;

screen_cell cells[screen_rows][screen_columns];
int win_left = 1, win_top = 1, win_right = screen_columns, win_bottom = screen_rows;
uint8_t attribute = start_attribute;
int cursor_x = 1, cursor_y = 1;  // window-relative
int cursor_shape = normal_cursor;
// Holds 0 to 255 while a scan code is waiting; -1 means none, because 0 would be a possible low
// byte.
int pending_scan_code = -1;           // the second half of an extended key, once its 0 was returned
int focus_column = 0, focus_row = 0;  // screen coordinates; 0: none

int window_width() {
  return win_right - win_left + 1;
}
int window_height() {
  return win_bottom - win_top + 1;
}

// A rectangle is accepted whole or not at all, never clipped. Callers test it before changing
// anything, so a refused call leaves window, cells and destination as they were.
bool on_screen(int left, int top, int right, int bottom) {
  return left >= 1 && top >= 1 && right <= screen_columns && bottom <= screen_rows &&
         left <= right && top <= bottom;
}

void blank_row(int row) {  // screen row, window columns
  for (int column = win_left; column <= win_right; ++column)
    cells[row - 1][column - 1] = {' ', attribute};
}

// Rows are copied from the top down, so each one is read before the next step overwrites it. Only
// the window's columns move; cells beside the window stay. The freed bottom row takes the current
// attribute, not that of the text above it.
void scroll_window_up() {
  const size_t bytes = sizeof(screen_cell) * window_width();
  for (int row = win_top; row < win_bottom; ++row)
    memmove(&cells[row - 1][win_left - 1], &cells[row][win_left - 1], bytes);
  blank_row(win_bottom);
}

// Rows to move down after a write past the right column: _wscroll, kept between 0 and the
// window's height so that no value of it can take the cursor off the window.
int rows_after_wrap() {
  if (_wscroll < 0) return 0;
  return _wscroll < window_height() ? _wscroll : window_height();
}

// Window origin and cursor both count from 1, hence the -2: window left 16 with cursor 1 is array
// column 15. The cursor may end below the window here; putch brings it back, so call this only
// from there.
void write_glyph(uint8_t character) {
  cells[win_top + cursor_y - 2][win_left + cursor_x - 2] = {character, attribute};
  if (++cursor_x > window_width()) {
    cursor_x = 1;
    cursor_y += rows_after_wrap();
  }
}

}  // namespace

int _wscroll = 1;

void console_set_backend(const console_backend* new_backend) {
  backend = new_backend ? new_backend : &null_backend;
}

// The installed backend is kept, and nothing is presented: the blank screen shows at the next
// present, show or key wait.
void console_reset() {
  attribute = start_attribute;
  for (auto& row : cells)
    for (auto& cell : row)
      cell = {' ', start_attribute};
  win_left = win_top = 1;
  win_right = screen_columns;
  win_bottom = screen_rows;
  cursor_x = cursor_y = 1;
  cursor_shape = normal_cursor;
  pending_scan_code = -1;
  focus_column = focus_row = 0;
  _wscroll = 1;
}

// The source must hold the full 80 x 25 cells, as the whole array is copied whatever the window.
void console_take_screen(const screen_cell* shown) {
  memcpy(cells, shown, sizeof cells);
}

const screen_cell* console_cells() {
  return &cells[0][0];
}
int console_cursor_column() {
  return win_left + cursor_x - 1;
}
int console_cursor_row() {
  return win_top + cursor_y - 1;
}
int console_cursor_type() {
  return cursor_shape;
}

// If either coordinate is off the screen both become 0, so hand_over needs to test only the row.
void console_set_focus(int column, int row) {
  const bool shown = column >= 1 && column <= screen_columns && row >= 1 && row <= screen_rows;
  focus_column = shown ? column : 0;
  focus_row = shown ? row : 0;
}
int console_focus_column() {
  return focus_column;
}
int console_focus_row() {
  return focus_row;
}

namespace {

// The cells and the cursor, to one of the backend's ways of showing them; a hidden cursor at
// the focus, where there is one.
void hand_over(present_function show) {
  if (cursor_shape == no_cursor && focus_row != 0) {
    show(&cells[0][0], focus_column, focus_row, cursor_shape);
    return;
  }
  show(&cells[0][0], console_cursor_column(), console_cursor_row(), cursor_shape);
}

}  // namespace

void console_present() {
  hand_over(backend->present);
}
void console_show_now() {
  hand_over(backend->show_now);
}
void console_keep_shown() {
  hand_over(backend->keep_shown);
}

// The cells are not touched; only the area that later writes, scrolls and clrscr work on changes.
// The cursor always goes to the new window's top left, so a gotoxy must follow this call, not
// precede it.
void window(int left, int top, int right, int bottom) {
  if (!on_screen(left, top, right, bottom)) return;
  win_left = left;
  win_top = top;
  win_right = right;
  win_bottom = bottom;
  cursor_x = cursor_y = 1;
}

void clrscr() {
  for (int row = win_top; row <= win_bottom; ++row)
    blank_row(row);
  cursor_x = cursor_y = 1;
}

void gotoxy(int x, int y) {
  if (x < 1 || y < 1 || x > window_width() || y > window_height()) return;
  cursor_x = x;
  cursor_y = y;
}

int wherex() {
  return cursor_x;
}
int wherey() {
  return cursor_y;
}

int putch(int c) {
  // A plain char above 127 may arrive negative; the cast brings it back to its character code, for
  // example -60 to 196.
  const uint8_t character = static_cast<uint8_t>(c);
  switch (character) {
    case '\a':
      backend->bell();
      break;
    case '\b':
      if (cursor_x > 1) --cursor_x;
      break;
    case '\n':
      // The column is kept, so text needs CR as well as LF to start the next line at the window's
      // left edge.
      ++cursor_y;
      break;
    case '\r':
      cursor_x = 1;
      break;
    default:
      write_glyph(character);
  }
  // One scroll is done however far the cursor went past the bottom. In a 25-row window with
  // _wscroll at 3, a wrap on row 24 gives row 27, then one scroll and row 25.
  if (cursor_y > window_height()) {
    scroll_window_up();
    cursor_y = window_height();
  }
  return character;
}

// Returns the last character written, or 0 for an empty text.
int cputs(const char* text) {
  int last = 0;
  for (; *text; ++text)
    last = putch(*text);
  return last;
}

int cprintf(const char* format, ...) {
  char text[256];
  va_list values;
  va_start(values, format);
  const int length = vsnprintf(text, sizeof text, format, values);
  va_end(values);
  if (length < 0) return length;
  cputs(text);
  // What was written: a longer result is cut to the buffer, as the programs never need more.
  const int longest = static_cast<int>(sizeof text) - 1;
  return length < longest ? length : longest;
}

void textcolor(int foreground) {
  // Bit 7 comes from the new foreground, while textbackground keeps it. From 0x1F, textcolor(0)
  // gives 0x10.
  attribute = static_cast<uint8_t>((attribute & 0x70) | (foreground & 0x8F));
}

void textbackground(int background) {
  // (background * 16) AND 0x70, without the multiplication that overflows for a huge value.
  attribute = static_cast<uint8_t>((attribute & 0x8F) | ((background & 0x07) << 4));
}

void textattr(int new_attribute) {
  attribute = static_cast<uint8_t>(new_attribute);
}

// The destination needs room for width times height cells, packed row after row without gaps, the
// layout that puttext reads back.
int gettext(int left, int top, int right, int bottom, void* destination) {
  if (!on_screen(left, top, right, bottom)) return 0;
  auto* out = static_cast<screen_cell*>(destination);
  const int width = right - left + 1;
  for (int row = top; row <= bottom; ++row, out += width)
    memcpy(out, &cells[row - 1][left - 1], sizeof(screen_cell) * width);
  return 1;
}

int puttext(int left, int top, int right, int bottom, const void* source) {
  if (!on_screen(left, top, right, bottom)) return 0;
  const auto* in = static_cast<const screen_cell*>(source);
  const int width = right - left + 1;
  for (int row = top; row <= bottom; ++row, in += width)
    memcpy(&cells[row - 1][left - 1], in, sizeof(screen_cell) * width);
  return 1;
}

void gettextinfo(text_info* info) {
  // Cursor values are relative to the window, so whoever puts them back must set the window first:
  // window() moves the cursor to 1, 1.
  info->winleft = static_cast<uint8_t>(win_left);
  info->wintop = static_cast<uint8_t>(win_top);
  info->winright = static_cast<uint8_t>(win_right);
  info->winbottom = static_cast<uint8_t>(win_bottom);
  info->attribute = attribute;
  info->normattr = start_attribute;
  info->currmode = 3;  // 80-column colour text
  info->screenheight = screen_rows;
  info->screenwidth = screen_columns;
  info->curx = static_cast<uint8_t>(cursor_x);
  info->cury = static_cast<uint8_t>(cursor_y);
}

void _setcursortype(int type) {
  if (type >= no_cursor && type <= normal_cursor) cursor_shape = type;
}

int console_next_key() {
  console_present();
  return backend->next_key();
}

// An extended key takes two calls: code 256 + 72 returns 0 and then 72. The second call neither
// presents the screen nor waits, and it must be made before the next real key can be read.
int getch() {
  if (pending_scan_code >= 0) {
    const int scan_code = pending_scan_code;
    pending_scan_code = -1;
    return scan_code;
  }
  const int key = console_next_key();
  if (key > 255) {
    pending_scan_code = key & 0xFF;
    return 0;
  }
  return key & 0xFF;
}
