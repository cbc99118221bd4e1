// A band scroll's steps: the colours the blanked row is filled in, the scroll itself, and the
// copy of what the terminal shows moved to match.

#include "band_scroll.h"

#include <string.h>

#include "cell_look.h"
#include "cleared_blank.h"
#include "cursor_moves.h"
#include "line_scroll.h"
#include "pen.h"
#include "region_scroll.h"

namespace {

void output_region(screen_painter* p, int top, int bottom) {
  const terminal_profile& profile = *p->pen.profile;
  if (profile.ansi_moves && top == 0 && bottom == p->rows - 1) {
    output_text(p->pen.out, "\x1b[r");
    return;
  }
  char text[terminal_cap_size];
  if (terminal_caps_format(text, sizeof text, profile.caps.scrolling_region, top, bottom))
    output_text(p->pen.out, text);
}

bool region_homes_cursor(const screen_painter* p) {
  return p->pen.profile->ansi_moves;  // DECSTBM: the cursor goes to the top left
}

void set_region(screen_painter* p, int top, int bottom) {
  output_region(p, top, bottom);
  p->cursor_row = p->cursor_column = region_homes_cursor(p) ? 0 : -1;
  forget_wrap(p);
}

// Whether the blanked row may be painted while the region is set: on a terminal that wraps at
// once, a glyph in the last column of the region's bottom row would scroll it again.
bool region_row_writable(const screen_painter* p) {
  return p->columns > visible_columns(p) || !last_column_scrolls(p);
}

// The attribute of the most blanks of the row that a terminal can fill it with, -1: none.
int common_blank_attribute(const screen_painter* p, const int32_t* looks, int row) {
  int count[256] = {};
  int best = -1;
  for (int c = 0; c < visible_columns(p); ++c) {
    const int32_t look = looks[row * screen_columns + c];
    if (look == cleared_look || character_of(look) != ' ') continue;
    const uint8_t attribute = attribute_of(look);
    if (style_of_attribute(*p->pen.profile, attribute).reverse) continue;
    ++count[attribute];
    if (best < 0 || count[attribute] > count[best]) best = attribute;
  }
  return best;
}

bool has_cleared_cells(const screen_painter* p, const int32_t* looks, int row) {
  for (int c = 0; c < visible_columns(p); ++c)
    if (looks[row * screen_columns + c] == cleared_look) return true;
  return false;
}

// Sets the style a scroll goes in, so that the row it blanks is known, and returns the look
// all of that row's cells have then (unknown_look: not known). A terminal with background
// colour erase fills the whole line, past the screen's columns too: on a terminal wider than
// the screen, only a style that leaves cells cleared keeps the cells outside as they are.
int32_t prepare_fill(screen_painter* p, const int32_t* looks, int row) {
  const terminal_profile& profile = *p->pen.profile;
  const bool wide = p->columns > visible_columns(p);
  if (profile.erase_fills && !wide) {
    const int attribute = common_blank_attribute(p, looks, row);
    if (attribute >= 0) {
      use_style(&p->pen, static_cast<uint8_t>(attribute));
      return ' ' | attribute << 8;
    }
  }
  if (p->pen.style_known && style_clears(p->pen.style)) return cleared_look;
  if (!wide && !has_cleared_cells(p, looks, row)) return unknown_look;
  // The row's first cell's style when that leaves cells cleared: it is painted next.
  const uint8_t first = attribute_of(looks[row * screen_columns]);
  if (blank_looks_cleared(profile, first))
    use_style(&p->pen, first);
  else
    set_style(&p->pen, terminal_default_style);
  return cleared_look;
}

int blanked_row(const region_scroll& scroll) {
  return scroll.direction > 0 ? scroll.bottom : scroll.top;
}

// Moves the copy of what the terminal shows as the scroll moved the band; the blanked row's
// cells get fill.
void shift_shown(screen_painter* p, const region_scroll& scroll, int32_t fill) {
  int32_t* shown = p->shown;
  const size_t row_bytes = sizeof(int32_t) * screen_columns;
  const size_t moved = row_bytes * static_cast<size_t>(scroll.bottom - scroll.top);
  const int blanked = blanked_row(scroll);
  if (scroll.direction > 0)
    memmove(shown + scroll.top * screen_columns, shown + (scroll.top + 1) * screen_columns, moved);
  else
    memmove(shown + (scroll.top + 1) * screen_columns, shown + scroll.top * screen_columns, moved);
  for (int c = 0; c < screen_columns; ++c)
    shown[blanked * screen_columns + c] = c < visible_columns(p) ? fill : unknown_look;
}

bool has_region_scroll(const terminal_caps& caps) {
  return caps.scrolling_region[0] && (caps.line_feed_scroll[0] || caps.scroll_lines[0]) &&
         (caps.reverse_scroll[0] || caps.reverse_lines[0]);
}

// With a scrolling region: a line feed at its bottom (or a reverse one at its top), where the
// blanked row is then painted before the region is reset; or, where that is not safe, indn
// (rin) anywhere, the region reset, and the row painted after.
scrolled_band scroll_in_region(screen_painter* p, const int32_t* looks,
                               const region_scroll& scroll) {
  const terminal_caps& caps = p->pen.profile->caps;
  const bool up = scroll.direction > 0;
  const int blanked = blanked_row(scroll);
  const char* one_line = up ? caps.line_feed_scroll : caps.reverse_scroll;
  char counted[terminal_cap_size];
  const bool inside = one_line[0] && region_row_writable(p);
  const bool use_count =
      !inside && terminal_caps_format(counted, sizeof counted,
                                      up ? caps.scroll_lines : caps.reverse_lines, 1) > 0;
  const int32_t fill = prepare_fill(p, looks, blanked);
  set_region(p, scroll.top, scroll.bottom);
  if (use_count) {
    output_text(p->pen.out, counted);
  } else {
    move_cursor(p, blanked, 0);
    output_text(p->pen.out, one_line);
  }
  shift_shown(p, scroll, fill);
  if (!inside) end_band_region(p);
  return {blanked, inside};
}

// Without one: delete line at one end of the band, insert line at the other.
scrolled_band scroll_by_lines(screen_painter* p, const int32_t* looks, const region_scroll& scroll,
                              const line_scroll& lines) {
  const int blanked = blanked_row(scroll);
  const int32_t fill = prepare_fill(p, looks, blanked);
  output_line_scroll(p, lines);
  shift_shown(p, scroll, fill);
  return {blanked, false};
}

}  // namespace

scrolled_band scroll_band(screen_painter* p, const int32_t* looks) {
  constexpr scrolled_band none = {-1, false};
  const terminal_caps& caps = p->pen.profile->caps;
  const bool region = has_region_scroll(caps);
  if (!region && !caps.line_delete[0] && !caps.lines_delete[0]) return none;
  const region_scroll scroll =
      find_region_scroll(looks, p->shown, visible_rows(p), visible_columns(p), screen_columns);
  if (scroll.direction == 0) return none;
  if (region) return scroll_in_region(p, looks, scroll);
  line_scroll lines;
  if (plan_line_scroll(caps, scroll, &lines)) return scroll_by_lines(p, looks, scroll, lines);
  return none;
}

void end_band_region(screen_painter* p) {
  set_region(p, 0, p->rows - 1);
}
