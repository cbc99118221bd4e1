// Cursor moves, each costed in bytes, the cheapest sent.

#include "cursor_moves.h"

#include <stdio.h>
#include <string.h>

#include "cell_look.h"
#include "pen.h"

namespace {

constexpr int move_buffer_size = 24;

// Whether, after a glyph in the last column, the cursor is sure to be still in that row: an
// ANSI terminal that waits to wrap until the next glyph (xenl the VT100 way), or whose margins
// are off. Only a carriage return or an absolute move is sure to leave it then.
bool stays_at_margin(const screen_painter* p) {
  const terminal_caps& caps = p->pen.profile->caps;
  return p->pen.profile->ansi_moves && (caps.newline_glitch || p->pen.profile->margins_off);
}

// The cursor column that stands for the last column's margin, where the terminal may be waiting
// to wrap: past the last column, so that no move counts from there.
int margin_column(const screen_painter* p) {
  return p->columns;
}

struct move {
  char bytes[move_buffer_size];
  int length;
  int rewrite_from;  // when >= 0, the move rewrites the cells from here instead of its bytes
};

void absolute_move(const screen_painter* p, int row, int column, move* m) {
  if (!p->pen.profile->ansi_moves) {
    terminal_caps_format(m->bytes, sizeof m->bytes, p->pen.profile->caps.place_cursor, row, column);
    m->length = static_cast<int>(strlen(m->bytes));
  } else if (column == 0) {
    m->length = row == 0 ? snprintf(m->bytes, sizeof m->bytes, "\x1b[H")
                         : snprintf(m->bytes, sizeof m->bytes, "\x1b[%dH", row + 1);
  } else {
    m->length = snprintf(m->bytes, sizeof m->bytes, "\x1b[%d;%dH", row + 1, column + 1);
  }
  m->rewrite_from = -1;
}

// Moves within a row from column from to column to (ANSI forms only).
void horizontal_move(int from, int to, move* m) {
  const int distance = to > from ? to - from : from - to;
  const size_t size = sizeof m->bytes;
  if (to == from)
    m->bytes[0] = 0;
  else if (to == 0)
    snprintf(m->bytes, size, "\r");
  else if (to > from && distance == 1)
    snprintf(m->bytes, size, "\x1b[C");
  else if (to > from)
    snprintf(m->bytes, size, "\x1b[%dC", distance);
  else if (distance <= 2)
    snprintf(m->bytes, size, "%s", distance == 1 ? "\b" : "\b\b");
  else
    snprintf(m->bytes, size, "\x1b[%dD", distance);
  m->length = static_cast<int>(strlen(m->bytes));
  m->rewrite_from = -1;
}

// The bytes that rewriting the unchanged cells between the cursor and column would take, or a
// large number when they cannot be rewritten as they are (another style, the other set).
int rewrite_cost(const screen_painter* p, int row, int column) {
  constexpr int impossible = 1 << 20;
  int cost = 0;
  for (int c = p->cursor_column; c < column; ++c) {
    const int32_t look = p->shown[row * screen_columns + c];
    if (look == unknown_look || !current_style_shows(&p->pen, look)) return impossible;
    cost += glyph_length(*p->pen.profile, character_of(look));
  }
  return cost;
}

void consider(move* best, const move& candidate) {
  if (candidate.length < best->length) *best = candidate;
}

// Considers going rows_down rows down with line feeds (none: the same row), then across from
// column from to column, after lead (a carriage return, or nothing).
void consider_down_and_across(const screen_painter* p, const char* lead, int rows_down, int from,
                              int column, move* best) {
  if (rows_down < 0 || rows_down > 3) return;
  if (rows_down > 0 && !p->pen.profile->linefeed_down) return;
  move across;
  horizontal_move(from, column, &across);
  const int lead_length = static_cast<int>(strlen(lead));
  if (lead_length + rows_down + across.length >= best->length) return;
  move candidate;
  memcpy(candidate.bytes, lead, static_cast<size_t>(lead_length));
  memset(candidate.bytes + lead_length, '\n', static_cast<size_t>(rows_down));
  memcpy(candidate.bytes + lead_length + rows_down, across.bytes,
         static_cast<size_t>(across.length) + 1);
  candidate.length = lead_length + rows_down + across.length;
  candidate.rewrite_from = -1;
  *best = candidate;
}

void cheapest_move(const screen_painter* p, int row, int column, move* best) {
  absolute_move(p, row, column, best);
  if (!p->pen.profile->ansi_moves || p->cursor_row < 0) return;
  const int rows_down = row - p->cursor_row;
  if (p->cursor_column == margin_column(p)) {
    // Only a carriage return surely leaves the margin; from the row's start on, as anywhere.
    consider_down_and_across(p, "\r", rows_down, 0, column, best);
    return;
  }
  if (row == p->cursor_row) {
    move candidate;
    horizontal_move(p->cursor_column, column, &candidate);
    consider(best, candidate);
    if (column > p->cursor_column) {
      const int cost = rewrite_cost(p, row, column);
      if (cost < best->length) {
        best->length = cost;
        best->rewrite_from = p->cursor_column;
      }
    }
    return;
  }
  if (rows_down > 0) consider_down_and_across(p, "", rows_down, p->cursor_column, column, best);
}

}  // namespace

void move_cursor(screen_painter* p, int row, int column) {
  if (row == p->cursor_row && column == p->cursor_column) return;
  move best;
  cheapest_move(p, row, column, &best);
  if (best.rewrite_from >= 0) {
    for (int c = best.rewrite_from; c < column; ++c)
      output_glyph(&p->pen, character_of(p->shown[row * screen_columns + c]));
  } else {
    output_bytes(p->pen.out, best.bytes, best.length);
  }
  p->cursor_row = row;
  p->cursor_column = column;
  forget_wrap(p);
}

bool glyph_wraps_to(screen_painter* p, int row, int column) {
  if (column != 0 || row != p->wrap_row) return false;
  p->cursor_row = row;
  p->cursor_column = 0;
  forget_wrap(p);
  return true;
}

void advance_cursor(screen_painter* p) {
  if (p->cursor_column < 0) return;
  if (++p->cursor_column < p->columns) return;
  const terminal_caps& caps = p->pen.profile->caps;
  const bool always_wraps = caps.auto_margins && !caps.margins_off[0];
  forget_wrap(p);
  if (always_wraps && p->cursor_row + 1 < p->rows) p->wrap_row = p->cursor_row + 1;
  if (!stays_at_margin(p)) p->cursor_row = p->cursor_column = -1;  // wrapped, or not certain
}
