#pragma once
// Test support for the screens both selectors show, built cell by cell from their layout: the
// title screen, the driver box with its list, and the plain screen a run ends on.

#include <string>
#include <vector>

#include "screen_check.h"
#include "text_colour.h"

namespace screen_test {

inline constexpr uint8_t title_attribute = text_attribute(white, blue);
inline constexpr uint8_t box_attribute = text_attribute(black, light_grey);
inline constexpr uint8_t bar_attribute = text_attribute(white, black);
inline constexpr uint8_t more_attribute = text_attribute(white, red);
inline constexpr uint8_t plain_attribute = text_attribute(white, black);

// text as put_centered writes it with the cursor in column 40 of row.
inline void put_centred(screen& s, int row, const std::string& text, uint8_t attribute) {
  put_text(s, 41 - int(text.size()) / 2, row, text, attribute);
}

// caption as draw_panel centres it, a blank on each side, on the top line of a panel.
inline void put_caption(screen& s, int left, int right, int top, const std::string& caption,
                        uint8_t attribute) {
  const int width = right - left + 1;
  put_text(s, left + width / 2 - int(caption.size()) / 2 - 1, top, " " + caption + " ", attribute);
}

// The demo disk's title screen with menu_title on row 3, and the hint on row 24 while the list
// runs.
inline screen title_screen(const std::string& menu_title, bool with_hint) {
  screen s(screen_cell_count);
  put_panel(s, 1, 1, 80, 25, title_attribute, single_line);
  put_caption(s, 1, 80, 1, "VELTRO/KARNEF Demo Disk", title_attribute);
  put_centred(s, 3, menu_title, title_attribute);
  if (with_hint) put_centred(s, 24, "Press ESC to cancel DEMO.", title_attribute);
  return s;
}

// The driver box on rows top to bottom at columns 16 to 63, its list showing items from first
// on, the bar on the list row bar_row when there is an item to carry it, and " MORE " on the
// frame line on each side where items are hidden.
struct driver_list {
  int top, bottom;
  std::string caption;
  std::vector<std::string> items;
  int first = 0, bar_row = 0;
};

inline void put_driver_list(screen& s, const driver_list& list) {
  put_panel(s, 16, list.top, 63, list.bottom, box_attribute, double_line);
  put_caption(s, 16, 63, list.top, list.caption, box_attribute);
  const int rows = list.bottom - list.top - 1, count = int(list.items.size());
  for (int row = 0; row < rows && list.first + row < count; ++row)
    put_centred(s, list.top + 1 + row, list.items[size_t(list.first + row)], box_attribute);
  if (count > 0) set_attribute(s, 17, 62, list.top + 1 + list.bar_row, bar_attribute);
  if (list.first > 0) put_text(s, 19, list.top, " MORE ", more_attribute);
  if (list.first + rows < count) put_text(s, 19, list.bottom, " MORE ", more_attribute);
}

// Blank in white on black: what show_plain_screen leaves.
inline screen plain_screen() {
  return screen(screen_cell_count, {' ', plain_attribute});
}

}  // namespace screen_test
