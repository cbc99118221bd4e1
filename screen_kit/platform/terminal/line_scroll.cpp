// Delete line and insert line in place of a scrolling region: planned, and sent.

#include "line_scroll.h"

#include <string.h>

#include "cursor_moves.h"

namespace {

// The capability for one line: its own form, or the form with a count, given 1.
template <int size>
bool one_line(char (&out)[size], const char* single, const char* counted) {
  if (single[0]) {
    strcpy(out, single);  // both hold terminal_cap_size bytes
    return true;
  }
  return terminal_caps_format(out, size, counted, 1) > 0;
}

}  // namespace

bool plan_line_scroll(const terminal_caps& caps, const region_scroll& scroll, line_scroll* plan) {
  if (!one_line(plan->delete_text, caps.line_delete, caps.lines_delete) ||
      !one_line(plan->insert_text, caps.line_insert, caps.lines_insert))
    return false;
  // Content moving up: the top row goes, a blank comes in at the bottom; moving down, the other
  // way round.
  plan->delete_row = scroll.direction > 0 ? scroll.top : scroll.bottom;
  plan->insert_row = scroll.direction > 0 ? scroll.bottom : scroll.top;
  return true;
}

void output_line_scroll(screen_painter* p, const line_scroll& plan) {
  move_cursor(p, plan.delete_row, 0);
  output_text(p->pen.out, plan.delete_text);
  move_cursor(p, plan.insert_row, 0);
  output_text(p->pen.out, plan.insert_text);
}
