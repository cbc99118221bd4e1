// The modal scrolling selection list: one item per row, a bar on the selected one, " MORE " on
// the frame line on each side where items are hidden.

#include "select_list.h"

#include "console.h"
#include "panel.h"
#include "read_key.h"
#include "text_colour.h"

namespace {

constexpr uint8_t bar_attribute = text_attribute(white, black);
constexpr uint8_t row_attribute = text_attribute(black, light_grey);  // as the caller drew the box
constexpr uint8_t frame_line = 205;

struct list_view {
  int left, top, right, bottom;
  const uint8_t* items;
  uint16_t item_size;
  int count;
  int rows, middle;  // fixed for the call
  int first;         // item shown on row top
  int bar_row;       // offset of the bar from row top
  uint8_t frame_attribute;
};

const char* description(const list_view& view, int index) {
  return reinterpret_cast<const char*>(view.items + static_cast<long>(view.item_size) * index);
}

// first = selection - middle, kept within 0 to count - rows; the bar sits on selection - first.
// The bar thus climbs the upper rows, stays on the middle row while the list scrolls and moves
// over the lower rows once the last item is on the bottom row. A list shorter than its rows
// (count < rows) keeps first at 0, so no row ever shows a record that does not exist.
void place_window(list_view& view, int selection) {
  int first = selection - view.middle;
  const int last_first = view.count > view.rows ? view.count - view.rows : 0;
  if (first > last_first) first = last_first;
  if (first < 0) first = 0;
  view.first = first;
  view.bar_row = selection - first;
}

void put_item(const list_view& view, int row, int index) {
  write_centred(row, description(view, index));
}

// The selected item's first character, on the bar: where a screen reader is to read.
void focus_on_bar(const list_view& view, int selection) {
  console_set_focus(centred_column(description(view, selection)), view.top + view.bar_row);
}

// Recolours one row of the list, characters untouched.
void paint_row(const list_view& view, int row, uint8_t attribute) {
  screen_cell line[screen_columns];
  if (!gettext(view.left, row, view.right, row, line)) return;
  for (int column = 0; column <= view.right - view.left; ++column)
    line[column].attribute = attribute;
  puttext(view.left, row, view.right, row, line);
}

void put_indicator(const list_view& view, int row, bool items_hidden) {
  gotoxy(view.left + 2, row);
  if (items_hidden) {
    textcolor(white);
    textbackground(red);
    cputs(" MORE ");
    textattr(view.frame_attribute);
    return;
  }
  for (int piece = 0; piece < 6; ++piece)
    putch(frame_line);
}

void put_indicators(const list_view& view) {
  put_indicator(view, view.top - 1, view.first != 0);
  put_indicator(view, view.bottom + 1, view.first + view.rows < view.count);
}

// Room for the rows - 1 rows of a one-row move: 22 rows of 80 cells at most on the screen.
constexpr int move_buffer_cells = 2048;

void move_rows(const list_view& view, int from_top, int to_top) {
  screen_cell moved[move_buffer_cells];
  const int moved_rows = view.rows - 1;
  if (moved_rows < 1) return;
  if (!gettext(view.left, from_top, view.right, from_top + moved_rows - 1, moved)) return;
  puttext(view.left, to_top, view.right, to_top + moved_rows - 1, moved);
}

// Blanks columns left to right - 1 of the freed row and writes the item that enters there.
void put_entering_item(const list_view& view, int row, int index) {
  gotoxy(view.left, row);
  for (int column = view.left; column < view.right; ++column)
    putch(' ');
  put_item(view, row, index);
}

void scroll_to(const list_view& view, int previous_first) {
  if (view.first > previous_first) {
    move_rows(view, view.top + 1, view.top);
    put_entering_item(view, view.bottom, view.first + view.rows - 1);
  } else if (view.first < previous_first) {
    move_rows(view, view.top, view.top + 1);
    put_entering_item(view, view.top, view.first);
  }
}

int shown_rows(const list_view& view) {
  const int left_over = view.count - view.first;
  return left_over < view.rows ? left_over : view.rows;
}

int clamped(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// Nothing to select: nothing is drawn, so the box stays exactly as the caller drew it (its frame
// may not even be a double line), Enter does nothing and only ESC returns.
int16_t run_empty_list() {
  while (read_key() != key_escape) {
  }
  return -1;
}

void draw_start(list_view& view, int selection) {
  place_window(view, selection);
  for (int k = 0; k < shown_rows(view); ++k)
    put_item(view, view.top + k, view.first + k);
  paint_row(view, view.top + view.bar_row, bar_attribute);
}

// Applies one key to the selection; true once the list is done (Enter, or ESC with -1).
bool apply_key(uint16_t key, int count, int& selection) {
  switch (key) {
    case key_enter:
      return true;
    case key_escape:
      selection = -1;
      return true;
    case key_up:
    case key_left:
      if (selection > 0) --selection;
      return false;
    case key_right:
    case key_down:
      if (selection < count - 1) ++selection;
      return false;
    default:
      return false;
  }
}

}  // namespace

int16_t select_from_list(int16_t left, int16_t top, int16_t right, int16_t bottom,
                         const void* items, uint16_t item_size, int16_t count, int16_t initial) {
  list_view view{};
  view.left = left;
  view.top = top;
  view.right = right;
  view.bottom = bottom;
  view.items = static_cast<const uint8_t*>(items);
  view.item_size = item_size;
  view.count = count;
  view.rows = bottom - top + 1;
  view.middle = (view.rows - 1) / 2;  // the middle row, or the upper of the two middle rows

  screen_cell frame_cell = {frame_line, row_attribute};
  gettext(left, top - 1, left, top - 1, &frame_cell);
  view.frame_attribute = frame_cell.attribute;

  if (view.count < 1 || view.rows < 1) return run_empty_list();

  int selection = clamped(initial, 0, view.count - 1);
  draw_start(view, selection);
  for (;;) {
    put_indicators(view);
    focus_on_bar(view, selection);
    const uint16_t key = read_key();
    const int previous_bar_row = view.bar_row;
    const int previous_first = view.first;
    const bool done = apply_key(key, view.count, selection);
    // The bar leaves its row on every key, Enter and ESC included, so none is left on return.
    paint_row(view, view.top + previous_bar_row, row_attribute);
    if (done) {
      console_set_focus(0, 0);
      return static_cast<int16_t>(selection);
    }
    place_window(view, selection);
    scroll_to(view, previous_first);
    paint_row(view, view.top + view.bar_row, bar_attribute);
  }
}
