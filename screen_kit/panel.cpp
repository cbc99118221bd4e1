// Framed panels, centred text and region clearing, built on the console alone.

#include "panel.h"

#include <string.h>

#include "console.h"

namespace {

constexpr int centre_column = 40;  // of the 80-column screen

struct frame_characters {
  uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

// Code page 437 box pieces of the two frame styles.
constexpr frame_characters frame_sets[2] = {
    {218, 191, 192, 217, 196, 179},  // single line
    {201, 187, 200, 188, 205, 186},  // double line
};

// Only styles 0 and 1 exist; anything else falls back to the single line rather than reading
// outside the table.
const frame_characters& frame_set(uint8_t style) {
  return frame_sets[style == double_frame ? 1 : 0];
}

void exchange(int& a, int& b) {
  const int kept = a;
  a = b;
  b = kept;
}

void put_edge(int left, int right, int row, uint8_t first, uint8_t line, uint8_t last) {
  gotoxy(left, row);
  putch(first);
  for (int column = left + 1; column <= right - 1; ++column)
    putch(line);
  putch(last);
}

// A caption of an 80-column panel keeps at most 74 characters.
constexpr size_t caption_buffer_bytes = 80;

void put_caption(int left, int top, int width, const char* caption) {
  char kept[caption_buffer_bytes];
  size_t limit = static_cast<size_t>(width - 6);
  if (limit > caption_buffer_bytes - 1) limit = caption_buffer_bytes - 1;  // only off-screen
  size_t length = 0;
  while (length < limit && caption[length] != '\0')
    ++length;
  memcpy(kept, caption, length);
  kept[length] = '\0';
  const int half = static_cast<int>(length) / 2;
  gotoxy(left + width / 2 - half - 1, top);
  putch(' ');
  cputs(kept);
  putch(' ');
}

// The column put_centered starts text in when the cursor is in column centre.
int centred_start(int centre, const char* text) {
  return centre - static_cast<int>(strlen(text) / 2) + 1;
}

}  // namespace

void draw_frame(int left, int top, int right, int bottom, uint8_t style) {
  // No wrap may scroll the screen, so a frame can end in the screen's last cell.
  _wscroll = 0;
  if (left != right && top != bottom) {
    if (left > right) exchange(left, right);
    if (top > bottom) exchange(top, bottom);
    const frame_characters& set = frame_set(style);
    put_edge(left, right, top, set.top_left, set.horizontal, set.top_right);
    for (int row = top + 1; row <= bottom - 1; ++row) {
      gotoxy(left, row);
      putch(set.vertical);
      gotoxy(right, row);
      putch(set.vertical);
    }
    put_edge(left, right, bottom, set.bottom_left, set.horizontal, set.bottom_right);
  }
  _wscroll = 1;
}

void draw_panel(int left, int top, int right, int bottom, int background, int foreground,
                const char* caption, uint8_t style) {
  if (left == right || top == bottom) return;
  if (left > right) exchange(left, right);
  if (top > bottom) exchange(top, bottom);
  const int width = right - left + 1;
  textbackground(background);
  textcolor(foreground);
  window(left, top, right, bottom);
  clrscr();
  window(1, 1, screen_columns, screen_rows);
  draw_frame(left, top, right, bottom, style);
  if (caption[0] == '\0' || width <= 6) return;
  put_caption(left, top, width, caption);
}

void put_centered(const char* text) {
  gotoxy(centred_start(wherex(), text), wherey());
  cputs(text);
}

void write_centred(int row, const char* text) {
  gotoxy(centre_column, row);
  put_centered(text);
}

int centred_column(const char* text) {
  const int start = centred_start(centre_column, text);
  // Too long to be centred: gotoxy refuses the column and the text starts at the centre.
  return start >= 1 ? start : centre_column;
}

void clear_region(int left, int top, int right, int bottom, int background, int foreground) {
  text_info saved;
  gettextinfo(&saved);
  window(left, top, right, bottom);
  textcolor(foreground);
  textbackground(background);
  clrscr();
  restore_text_info(&saved);
}

void restore_text_info(const text_info* saved) {
  window(saved->winleft, saved->wintop, saved->winright, saved->winbottom);
  textattr(saved->attribute);
  gotoxy(saved->curx, saved->cury);
}
