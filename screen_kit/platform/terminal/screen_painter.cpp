// The painter: the difference between the console's cells and the copy of what the terminal
// shows, the way each run of changed cells goes out, and the order the rows and cells are
// painted in. Glyphs and styles go out through the pen, the cursor through cursor_moves.h.

#include "screen_painter.h"

#include <string.h>

#include "band_scroll.h"
#include "cell_look.h"
#include "cleared_blank.h"
#include "console.h"
#include "cursor_moves.h"
#include "erase_run.h"
#include "pen.h"
#include "repeat_run.h"

namespace {

int32_t look_of(const terminal_profile& profile, screen_cell cell) {
  const int character = cell.character == 0 ? ' ' : cell.character;
  if (character == ' ' && blank_looks_cleared(profile, cell.attribute)) return cleared_look;
  return character | (cell.attribute << 8);
}

// --- cells -------------------------------------------------------------------------------

// Whether the cell at the bottom right must be left alone: on a terminal that wraps at once
// after the last column, writing it would scroll the whole screen up.
bool bottom_right_scrolls(const screen_painter* p, int row, int column) {
  return row == p->rows - 1 && column == p->columns - 1 && last_column_scrolls(p);
}

// The number of cells from column on that look the same as it, for sending them at once.
int run_from(const screen_painter* p, const int32_t* looks, int row, int column) {
  return same_run(looks + row * screen_columns, column, visible_columns(p));
}

void mark_shown(screen_painter* p, int row, int from, int to, int32_t look) {
  for (int c = from; c < to; ++c)
    p->shown[row * screen_columns + c] = look;
}

// The style for a cleared blank when the current one would not leave it cleared: that of the
// next cell of the row that is not a cleared blank, where it would, so that one change serves
// both; else the terminal's own.
terminal_style style_for_cleared(const screen_painter* p, const int32_t* looks, int row,
                                 int column) {
  for (int c = column; c < visible_columns(p); ++c) {
    const int32_t look = looks[row * screen_columns + c];
    if (look == cleared_look) continue;
    const terminal_style style = style_of_attribute(*p->pen.profile, attribute_of(look));
    if (style_clears(style)) return style;
    break;
  }
  return terminal_default_style;
}

// The style the cell is painted in: the current one where it shows the cell, else the cell's
// own (for a cleared blank, see style_for_cleared).
terminal_style cell_style(const screen_painter* p, const int32_t* looks, int row, int column) {
  const int32_t look = looks[row * screen_columns + column];
  if (p->pen.style_known && style_shows(*p->pen.profile, p->pen.style, look)) return p->pen.style;
  if (look == cleared_look) return style_for_cleared(p, looks, row, column);
  return style_of_attribute(*p->pen.profile, attribute_of(look));
}

// The bytes of the move over count cells to the right.
int move_right_length(int count) {
  return count == 1 ? 3 : count < 10 ? 4 : 5;
}

// How the run of blanks from column on, of run cells, would be erased at once, and the bytes
// that costs with the move over it; no cells where writing them is as cheap.
struct erase_plan {
  erased_run erased;
  int cost;
};

erase_plan plan_erase(const screen_painter* p, const int32_t* looks, int row, int column, int run) {
  const int32_t look = looks[row * screen_columns + column];
  // What the erase adds to the move to the row's next change: a whole move where that comes
  // right after the run, a digit perhaps where it comes later; nothing where none comes.
  int next = column + run;
  while (next < visible_columns(p) &&
         p->shown[row * screen_columns + next] == looks[row * screen_columns + next])
    ++next;
  const int move_after = next == visible_columns(p) ? 0
                         : next == column + run     ? move_right_length(run)
                                                    : 1;
  const bool to_end = column + run == p->columns;
  erase_plan plan;
  plan.erased = choose_erase(*p->pen.profile, look, run, move_after, to_end);
  plan.cost = plan.erased.length + (to_end ? 0 : move_after);
  return plan;
}

// Erases the planned run; the cursor stays where it is.
int erase_run(screen_painter* p, const int32_t* looks, int row, int column,
              const erased_run& erased) {
  const int32_t look = looks[row * screen_columns + column];
  set_style(&p->pen, cell_style(p, looks, row, column));
  output_bytes(p->pen.out, erased.sequence, erased.length);
  mark_shown(p, row, column, column + erased.cells, look);
  return erased.cells;
}

void paint_cell(screen_painter* p, const int32_t* looks, int row, int column) {
  const int32_t look = looks[row * screen_columns + column];
  p->shown[row * screen_columns + column] = look;
  if (bottom_right_scrolls(p, row, column)) return;
  set_style(&p->pen, cell_style(p, looks, row, column));
  output_glyph(&p->pen, character_of(look));
  advance_cursor(p);
}

// How the run of cells of one look from column on, of run cells, would go out as its glyph and
// a repeat count; no cells where that does not pay.
repeated_run plan_repeat(const screen_painter* p, const int32_t* looks, int row, int column,
                         int run) {
  const int32_t look = looks[row * screen_columns + column];
  return choose_repeat(*p->pen.profile, character_of(look), column, run,
                       bottom_right_scrolls(p, row, column + run - 1), p->columns);
}

// Sends the planned run as its glyph and the repeat count.
int repeat_run(screen_painter* p, const int32_t* looks, int row, int column,
               const repeated_run& repeated) {
  const int32_t look = looks[row * screen_columns + column];
  paint_cell(p, looks, row, column);
  output_bytes(p->pen.out, repeated.sequence, repeated.length);
  for (int c = column + 1; c < column + repeated.cells; ++c) {
    p->shown[row * screen_columns + c] = look;
    advance_cursor(p);
  }
  return repeated.cells;
}

// Sends the run of cells from column on at once where that pays: repeated, or erased where the
// erase covers as much for no more bytes (it leaves the cursor where it was, and never where
// the glyph only wraps to the cell by itself); returns the cells covered, 0: none.
int send_run(screen_painter* p, const int32_t* looks, int row, int column, bool wrapped) {
  const int run = run_from(p, looks, row, column);
  const repeated_run repeated = plan_repeat(p, looks, row, column, run);
  const erase_plan erase = wrapped ? erase_plan{} : plan_erase(p, looks, row, column, run);
  const int repeat_cost =
      glyph_length(*p->pen.profile, character_of(looks[row * screen_columns + column])) +
      repeated.length;
  if (erase.erased.cells &&
      (!repeated.cells || (erase.erased.cells >= repeated.cells && erase.cost <= repeat_cost)))
    return erase_run(p, looks, row, column, erase.erased);
  if (repeated.cells) return repeat_run(p, looks, row, column, repeated);
  return 0;
}

// Paints the row's changed cells from left to right; with only, just those that style shows.
void paint_cells(screen_painter* p, const int32_t* looks, int row, const terminal_style* only) {
  for (int column = 0; column < visible_columns(p); ++column) {
    const int32_t look = looks[row * screen_columns + column];
    if (p->shown[row * screen_columns + column] == look) continue;
    if (only && !style_shows(*p->pen.profile, *only, look)) continue;
    // Where the glyph wraps to the cell by itself, it goes out without a move (and not as an
    // erase, which would act where the cursor waits).
    const bool wrapped = glyph_wraps_to(p, row, column);
    if (!wrapped) move_cursor(p, row, column);
    const int covered = send_run(p, looks, row, column, wrapped);
    if (covered) {
      column += covered - 1;
      continue;
    }
    paint_cell(p, looks, row, column);
  }
}

// --- the order of painting ---------------------------------------------------------------

void paint_in_order(screen_painter* p, const int32_t* looks, int row, const terminal_style* lead) {
  if (lead) paint_cells(p, looks, row, lead);
  paint_cells(p, looks, row, nullptr);
}

// The first look still to be painted after the row, in the order of the rows (the rows above
// are painted already, or are painted after it when it is a scroll's blanked row); -1: none.
int32_t next_change(const screen_painter* p, const int32_t* looks, int row) {
  const int rows = visible_rows(p);
  for (int k = 1; k < rows; ++k) {
    const int r = (row + k) % rows;
    for (int c = 0; c < visible_columns(p); ++c)
      if (p->shown[r * screen_columns + c] != looks[r * screen_columns + c])
        return looks[r * screen_columns + c];
  }
  return unknown_look;
}

// The bytes painting the row in one order takes, with the style change that the next change
// then needs; the painter is left as it was.
int trial_cost(const screen_painter* p, const int32_t* looks, int row, const terminal_style* lead,
               int32_t next) {
  static screen_painter trial;  // large; the painter is not re-entered
  static output_buffer scratch;
  trial = *p;
  output_init(&scratch, -1);
  trial.pen.out = &scratch;
  paint_in_order(&trial, looks, row, lead);
  if (next != unknown_look && !style_shows(*p->pen.profile, trial.pen.style, next)) {
    if (next == cleared_look)
      set_style(&trial.pen, terminal_default_style);
    else
      use_style(&trial.pen, attribute_of(next));
  }
  return scratch.length;
}

// Paints a row's changes. Where they are in several styles, it may pay to paint all those in
// the style of the first change first, then the rest: one style change less when the row ends
// in the style the next change needs (a scrolled-in row with the frame's colours at both ends).
void paint_row(screen_painter* p, const int32_t* looks, int row) {
  int first = -1;
  bool several = false;
  terminal_style lead = terminal_default_style;
  for (int c = 0; c < visible_columns(p) && !several; ++c) {
    const int32_t look = looks[row * screen_columns + c];
    if (p->shown[row * screen_columns + c] == look) continue;
    if (first < 0) {
      first = c;
      lead = cell_style(p, looks, row, c);
    } else {
      several = !style_shows(*p->pen.profile, lead, look);
    }
  }
  const terminal_style* order = nullptr;
  if (several) {
    const int32_t next = next_change(p, looks, row);
    if (trial_cost(p, looks, row, &lead, next) < trial_cost(p, looks, row, nullptr, next))
      order = &lead;
  }
  paint_in_order(p, looks, row, order);
}

// A band scroll first where it pays; the row it blanked is painted at once, in the colours it
// was filled with.
void scroll_and_paint_blanked(screen_painter* p, const int32_t* looks) {
  const scrolled_band scrolled = scroll_band(p, looks);
  if (scrolled.blanked_row < 0) return;
  paint_row(p, looks, scrolled.blanked_row);
  if (scrolled.region_set) end_band_region(p);
}

// --- the whole terminal ------------------------------------------------------------------

// Whether a look is a blank that a clear in the style leaves as it should be.
bool cleared_in(const terminal_profile& profile, const terminal_style& style, int32_t look) {
  if (look == cleared_look) return style_clears(style);
  if (character_of(look) != ' ') return false;
  const terminal_style blank = style_of_attribute(profile, attribute_of(look));
  return !blank.reverse && !style.reverse && blank.background == style.background;
}

// The attribute of the blank to clear the screen as, -1 for the terminal's own colours: on a
// terminal that clears in the current background, the blank whose clear leaves the most cells
// as they should be, where that is more than a clear in the terminal's colours does.
int clear_attribute(const screen_painter* p, const int32_t* looks) {
  const terminal_profile& profile = *p->pen.profile;
  if (!profile.erase_fills) return -1;
  // Cells beyond the screen are left as the terminal clears them in its own colours.
  if (p->rows > screen_rows || p->columns > screen_columns) return -1;
  bool blank_of[256] = {};
  for (int i = 0; i < screen_cell_count; ++i) {
    if (looks[i] != cleared_look && character_of(looks[i]) == ' ')
      blank_of[attribute_of(looks[i])] = true;
  }
  const auto cleared_cells = [&](const terminal_style& style) {
    int cells = 0;
    for (int row = 0; row < visible_rows(p); ++row)
      for (int column = 0; column < visible_columns(p); ++column)
        cells += cleared_in(profile, style, looks[row * screen_columns + column]) ? 1 : 0;
    return cells;
  };
  int best = -1, best_cells = cleared_cells(terminal_default_style);
  for (int attribute = 0; attribute < 256; ++attribute) {
    if (!blank_of[attribute]) continue;
    const terminal_style style = style_of_attribute(profile, static_cast<uint8_t>(attribute));
    if (style.reverse || style_clears(style)) continue;
    const int cells = cleared_cells(style);
    if (cells > best_cells) {
      best = attribute;
      best_cells = cells;
    }
  }
  return best;
}

// Clears the terminal, in the colours of the blanks that cover most of the new screen where the
// terminal clears in colour, and notes what that left.
void start_from_clear(screen_painter* p, const int32_t* looks) {
  // Not every terminal's attribute reset leaves the line-drawing set (xterm-mono's does not).
  const terminal_profile& profile = *p->pen.profile;
  output_leave_sets(&p->pen, p->pen.out);
  output_text(p->pen.out, profile.caps.exit_attributes);
  const int attribute = clear_attribute(p, looks);
  const terminal_style style = attribute < 0
                                   ? terminal_default_style
                                   : style_of_attribute(profile, static_cast<uint8_t>(attribute));
  output_style_change(p->pen.out, profile, &terminal_default_style, style);
  output_text(p->pen.out, profile.caps.clear_all);
  if (profile.margins_off) output_text(p->pen.out, profile.caps.margins_off);
  pen_after_clear(&p->pen);
  if (attribute >= 0) {
    p->pen.style = style;
    p->pen.style_known = true;
  }
  p->cursor_row = p->cursor_column = 0;
  forget_wrap(p);
  p->clear_first = false;
  // Each blank the clear shows as it should is painted already; the other cells show the blank
  // the terminal was cleared as.
  const int32_t blank = attribute < 0 ? cleared_look : ' ' | attribute << 8;
  for (int row = 0; row < visible_rows(p); ++row)
    for (int column = 0; column < visible_columns(p); ++column) {
      const int i = row * screen_columns + column;
      p->shown[i] = cleared_in(profile, style, looks[i]) ? looks[i] : blank;
    }
}

void output_cursor_shape(screen_painter* p, int cursor_type) {
  const terminal_caps& caps = p->pen.profile->caps;
  if (cursor_type == no_cursor) {
    output_text(p->pen.out, caps.hide_cursor);
  } else {
    output_text(p->pen.out, caps.show_cursor);
    if (caps.cursor_style[0]) {
      // DECSCUSR shapes: 1 blinking block, 3 blinking underline, as the PC's cursor blinks.
      char text[terminal_cap_size];
      if (terminal_caps_format(text, sizeof text, caps.cursor_style,
                               cursor_type == solid_cursor ? 1 : 3))
        output_text(p->pen.out, text);
      p->cursor_style_changed = true;
    } else if (cursor_type == solid_cursor) {
      output_text(p->pen.out, caps.strong_cursor);
    }
  }
  p->cursor_shape = cursor_type;
}

}  // namespace

void painter_init(screen_painter* painter, const terminal_profile* profile, output_buffer* out,
                  int rows, int columns) {
  memset(painter, 0, sizeof *painter);
  painter->pen.profile = profile;
  painter->pen.out = out;
  painter->cursor_shape = -1;
  painter_invalidate(painter, rows, columns);
}

void painter_invalidate(screen_painter* painter, int rows, int columns) {
  painter->rows = rows;
  painter->columns = columns;
  for (int32_t& look : painter->shown)
    look = unknown_look;
  painter->clear_first = true;
  painter->cursor_row = painter->cursor_column = -1;
  forget_wrap(painter);
  painter->pen.style_known = false;
}

void painter_paint(screen_painter* painter, const screen_cell* cells, int cursor_column,
                   int cursor_row, int cursor_type) {
  screen_painter* p = painter;
  int32_t looks[screen_cell_count];
  for (int i = 0; i < screen_cell_count; ++i)
    looks[i] = look_of(*p->pen.profile, cells[i]);
  if (cursor_type == no_cursor && p->cursor_shape != no_cursor) output_cursor_shape(p, no_cursor);
  if (p->clear_first)
    start_from_clear(p, looks);
  else
    scroll_and_paint_blanked(p, looks);
  const int row = cursor_row - 1, column = cursor_column - 1;
  const bool placed =
      row >= 0 && row < visible_rows(p) && column >= 0 && column < visible_columns(p);
  // Screen readers read where even a hidden cursor rests (the console's focus), and some speak
  // the last highlighted text written: the row it rests on is painted last, then it goes there.
  const int last_row = placed && cursor_type == no_cursor ? row : -1;
  for (int r = 0; r < visible_rows(p); ++r)
    if (r != last_row) paint_row(p, looks, r);
  if (last_row >= 0) paint_row(p, looks, last_row);
  if (placed) move_cursor(p, row, column);
  if (cursor_type != no_cursor && p->cursor_shape != cursor_type)
    output_cursor_shape(p, cursor_type);
}

void painter_leave_character_sets(screen_painter* painter) {
  leave_sets(&painter->pen);
}
