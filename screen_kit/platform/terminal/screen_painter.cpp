// The painter: shadow copy, difference, glyphs and styles, and the choice of how each change
// goes out. The cursor moves are in cursor_moves.cpp, a band scroll's steps in band_scroll.cpp.

#include "screen_painter.h"

#include <stdio.h>
#include <string.h>

#include "cleared_blank.h"
#include "console.h"
#include "cp437_unicode.h"
#include "line_scroll.h"
#include "painter_parts.h"
#include "pc_charset.h"
#include "region_scroll.h"
#include "repeat_run.h"

using namespace painter_parts;

namespace {

int32_t look_of(const terminal_profile& profile, screen_cell cell) {
  const int character = cell.character == 0 ? ' ' : cell.character;
  if (character == ' ' && blank_looks_cleared(profile, cell.attribute)) return cleared_look;
  return character | (cell.attribute << 8);
}

bool is_blank(uint8_t character) {
  return character == ' ' || character == 0 || character == 0xFF;
}

// --- glyphs ------------------------------------------------------------------------------

// The byte to send in the line-drawing set for character, or 0 when it is sent as text.
char line_drawing_byte(const terminal_profile& profile, uint8_t character) {
  if (profile.utf8) return 0;
  const char letter = cp437_line_drawing_letter(character);
  return letter ? profile.line_drawing[static_cast<unsigned char>(letter)] : 0;
}

// Whether character goes out as the one ASCII byte of the same code.
bool sent_as_ascii(const terminal_profile& profile, uint8_t character) {
  return character >= 0x20 && character < 0x7F && line_drawing_byte(profile, character) == 0;
}

// Terminals whose smacs shifts to G1 (SO) show letters until enacs has designated the
// line-drawing set as G1; anything that resets the terminal may undo that, so it is sent once
// after each clear, before the first line.
void enter_line_drawing(screen_painter* p) {
  const terminal_caps& caps = p->profile->caps;
  if (!p->line_drawing_enabled) output_text(p->out, caps.enable_line_drawing);
  p->line_drawing_enabled = true;
  output_text(p->out, caps.enter_line_drawing);
}

// Whether drawing character where the painter stands would switch the character set first.
bool switches_set(const screen_painter* p, uint8_t character) {
  if (p->profile->pc_charset) return pc_charset_glyph(character).needs_set && !p->pc_charset_on;
  return (line_drawing_byte(*p->profile, character) != 0) != p->line_drawing_on;
}

// Once selected, the PC set stays: ASCII shows the same in it.
void output_pc_glyph(screen_painter* p, uint8_t character) {
  const pc_glyph glyph = pc_charset_glyph(character);
  if (switches_set(p, character)) output_text(p->out, p->profile->caps.enter_pc_charset);
  p->pc_charset_on = p->pc_charset_on || glyph.needs_set;
  output_char(p->out, glyph.byte);
}

void output_leave_sets(const screen_painter* p, output_buffer* out) {
  if (p->line_drawing_on) output_text(out, p->profile->caps.exit_line_drawing);
  if (p->pc_charset_on) output_text(out, p->profile->caps.exit_pc_charset);
}

}  // namespace

namespace painter_parts {

int glyph_length(const terminal_profile& profile, uint8_t character) {
  if (!profile.utf8) return 1;
  char bytes[3];
  return cp437_to_utf8(character, bytes);
}

void output_glyph(screen_painter* p, uint8_t character) {
  const terminal_profile& profile = *p->profile;
  if (profile.utf8) {
    char bytes[3];
    output_bytes(p->out, bytes, cp437_to_utf8(character, bytes));
    return;
  }
  if (profile.pc_charset) {
    output_pc_glyph(p, character);
    return;
  }
  const char drawing = line_drawing_byte(profile, character);
  if (drawing && !p->line_drawing_on) enter_line_drawing(p);
  if (!drawing && p->line_drawing_on) output_text(p->out, profile.caps.exit_line_drawing);
  p->line_drawing_on = drawing != 0;
  output_char(p->out, drawing ? drawing : cp437_ascii_fallback(character));
}

void set_style(screen_painter* p, const terminal_style& wanted) {
  if (output_style_change(p->out, *p->profile, p->style_known ? &p->style : nullptr, wanted))
    p->line_drawing_on = p->pc_charset_on = false;  // the terminal's reset left the sets too
  p->style = wanted;
  p->style_known = true;
}

void use_style(screen_painter* p, uint8_t attribute) {
  set_style(p, style_of_attribute(*p->profile, attribute));
}

// Whether a cell of look shows as it should when written in the current style and set: a
// cleared blank in any style that leaves it cleared, any other in its own.
bool current_style_shows(const screen_painter* p, int32_t look) {
  if (!p->style_known) return false;
  if (switches_set(p, character_of(look))) return false;
  if (look == cleared_look) return style_clears(p->style);
  return same_style(style_of_attribute(*p->profile, attribute_of(look)), p->style);
}

}  // namespace painter_parts

namespace {

// --- cells -------------------------------------------------------------------------------

// Whether the cell at the bottom right must be left alone: on a terminal that wraps at once
// after the last column, writing it would scroll the whole screen up.
bool bottom_right_scrolls(const screen_painter* p, int row, int column) {
  const terminal_caps& caps = p->profile->caps;
  return row == p->rows - 1 && column == p->columns - 1 && caps.auto_margins &&
         !caps.newline_glitch && !caps.margins_off[0];
}

// The number of cells from column on that look the same as it, for erasing them at once.
int same_run(const screen_painter* p, const int32_t* looks, int row, int column) {
  const int32_t look = looks[row * screen_columns + column];
  int end = column + 1;
  while (end < visible_columns(p) && looks[row * screen_columns + end] == look)
    ++end;
  return end - column;
}

// Erases a run of blanks with one sequence where the terminal fills it with the background;
// returns how many cells that covered, 0 when writing them is as cheap.
int erase_run(screen_painter* p, const int32_t* looks, int row, int column) {
  const int32_t look = looks[row * screen_columns + column];
  const uint8_t character = character_of(look);
  if (!p->profile->erase_fills || look == cleared_look || (character != ' ' && character != 0))
    return 0;
  if (style_of_attribute(*p->profile, attribute_of(look)).reverse) return 0;
  const int run = same_run(p, looks, row, column);
  constexpr int move_after = 5;  // the usual cost of skipping the erased cells afterwards
  char sequence[16];
  const int length = snprintf(sequence, sizeof sequence, "\x1b[%dX", run);
  if (run <= length + move_after) return 0;
  use_style(p, attribute_of(look));
  output_bytes(p->out, sequence, length);
  for (int c = column; c < column + run; ++c)
    p->shown[row * screen_columns + c] = look;
  return run;
}

// The style for a cleared blank when the current one would not leave it cleared: that of the
// next cell of the row that is not a cleared blank, where it would, so that one change serves
// both; else the terminal's own.
terminal_style style_for_cleared(const screen_painter* p, const int32_t* looks, int row,
                                 int column) {
  for (int c = column; c < visible_columns(p); ++c) {
    const int32_t look = looks[row * screen_columns + c];
    if (look == cleared_look) continue;
    const terminal_style style = style_of_attribute(*p->profile, attribute_of(look));
    if (style_clears(style)) return style;
    break;
  }
  return terminal_default_style;
}

void paint_cell(screen_painter* p, const int32_t* looks, int row, int column) {
  const int32_t look = looks[row * screen_columns + column];
  p->shown[row * screen_columns + column] = look;
  if (bottom_right_scrolls(p, row, column)) return;
  if (look != cleared_look)
    use_style(p, attribute_of(look));
  else if (!p->style_known || !style_clears(p->style))
    set_style(p, style_for_cleared(p, looks, row, column));
  output_glyph(p, character_of(look));
  advance_cursor(p);
}

// Sends a run of cells of one look as its glyph and a repeat count where the terminal repeats
// and that is shorter; returns how many cells that covered, 0 when it is not. Only glyphs sent
// as one ASCII byte are repeated: tmux ignores a repeat after a UTF-8 character, and which set
// a terminal repeats a line-drawing glyph in is not sure. Nor does a run end next to the last
// column: libvterm (the terminal of several editors) then takes the cursor for one waiting to
// wrap, and wraps the glyph that follows.
int repeat_run(screen_painter* p, const int32_t* looks, int row, int column) {
  const terminal_profile& profile = *p->profile;
  const int32_t look = looks[row * screen_columns + column];
  const uint8_t character = character_of(look);
  if (!profile.repeats || !sent_as_ascii(profile, character)) return 0;
  int run = same_run(p, looks, row, column);
  if (bottom_right_scrolls(p, row, column + run - 1)) --run;
  if (column + run == p->columns - 1) --run;
  char sequence[repeat_sequence_size];
  const int length = repeat_sequence(sequence, run - 1, glyph_length(profile, character));
  if (length == 0) return 0;
  paint_cell(p, looks, row, column);
  output_bytes(p->out, sequence, length);
  for (int c = column + 1; c < column + run; ++c) {
    p->shown[row * screen_columns + c] = look;
    advance_cursor(p);
  }
  return run;
}

// Whether a cell of look shows as it should in style (whatever the character set).
bool style_shows(const terminal_profile& profile, const terminal_style& style, int32_t look) {
  if (look == cleared_look) return style_clears(style);
  return same_style(style_of_attribute(profile, attribute_of(look)), style);
}

// Paints the row's changed cells from left to right; with only, just those that style shows.
void paint_cells(screen_painter* p, const int32_t* looks, int row, const terminal_style* only) {
  for (int column = 0; column < visible_columns(p); ++column) {
    const int32_t look = looks[row * screen_columns + column];
    if (p->shown[row * screen_columns + column] == look) continue;
    if (only && !style_shows(*p->profile, *only, look)) continue;
    move_cursor(p, row, column);
    int covered = repeat_run(p, looks, row, column);
    if (!covered) covered = erase_run(p, looks, row, column);
    if (covered) {
      column += covered - 1;
      continue;
    }
    paint_cell(p, looks, row, column);
  }
}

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
  trial.out = &scratch;
  paint_in_order(&trial, looks, row, lead);
  if (next != unknown_look && !style_shows(*p->profile, trial.style, next)) {
    if (next == cleared_look)
      set_style(&trial, terminal_default_style);
    else
      use_style(&trial, attribute_of(next));
  }
  return scratch.length;
}

// The style the row's first change is painted in.
terminal_style lead_style(const screen_painter* p, const int32_t* looks, int row, int column) {
  const int32_t look = looks[row * screen_columns + column];
  if (p->style_known && style_shows(*p->profile, p->style, look)) return p->style;
  if (look == cleared_look) return style_for_cleared(p, looks, row, column);
  return style_of_attribute(*p->profile, attribute_of(look));
}

}  // namespace

// Paints a row's changes. Where they are in several styles, it may pay to paint all those in
// the style of the first change first, then the rest: one style change less when the row ends
// in the style the next change needs (a scrolled-in row with the frame's colours at both ends).
void painter_parts::paint_row(screen_painter* p, const int32_t* looks, int row) {
  int first = -1;
  bool several = false;
  terminal_style lead = terminal_default_style;
  for (int c = 0; c < visible_columns(p) && !several; ++c) {
    const int32_t look = looks[row * screen_columns + c];
    if (p->shown[row * screen_columns + c] == look) continue;
    if (first < 0) {
      first = c;
      lead = lead_style(p, looks, row, c);
    } else {
      several = !style_shows(*p->profile, lead, look);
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

namespace {

bool has_region_scroll(const terminal_caps& caps) {
  return caps.scrolling_region[0] && (caps.line_feed_scroll[0] || caps.scroll_lines[0]) &&
         (caps.reverse_scroll[0] || caps.reverse_lines[0]);
}

// Lets the terminal move a band of rows by one where that saves sending them, and moves the
// copy of what it shows to match. The row the scroll blanks is painted at once, in the colours
// it was filled with.
void scroll_band(screen_painter* p, const int32_t* looks) {
  const terminal_caps& caps = p->profile->caps;
  const bool region = has_region_scroll(caps);
  if (!region && !caps.line_delete[0] && !caps.lines_delete[0]) return;
  const region_scroll scroll =
      find_region_scroll(looks, p->shown, visible_rows(p), visible_columns(p), screen_columns);
  if (scroll.direction == 0) return;
  line_scroll lines;
  if (region)
    scroll_in_region(p, looks, scroll);
  else if (plan_line_scroll(caps, scroll, &lines))
    scroll_by_lines(p, looks, scroll, lines);
}

void start_from_clear(screen_painter* p) {
  // Not every terminal's attribute reset leaves the line-drawing set (xterm-mono's does not).
  output_leave_sets(p, p->out);
  output_text(p->out, p->profile->caps.exit_attributes);
  output_text(p->out, p->profile->caps.clear_all);
  if (p->profile->caps.margins_off[0]) output_text(p->out, p->profile->caps.margins_off);
  p->style_known = false;
  p->line_drawing_on = p->pc_charset_on = false;
  p->line_drawing_enabled = false;
  p->cursor_row = p->cursor_column = 0;
  p->clear_first = false;
  for (int row = 0; row < visible_rows(p); ++row)
    for (int column = 0; column < visible_columns(p); ++column)
      p->shown[row * screen_columns + column] = cleared_look;
}

void output_cursor_shape(screen_painter* p, int cursor_type) {
  const terminal_caps& caps = p->profile->caps;
  if (cursor_type == no_cursor) {
    output_text(p->out, caps.hide_cursor);
  } else {
    output_text(p->out, caps.show_cursor);
    if (caps.cursor_style[0]) {
      // DECSCUSR shapes: 1 blinking block, 3 blinking underline, as the PC's cursor blinks.
      char text[terminal_cap_size];
      if (terminal_caps_format(text, sizeof text, caps.cursor_style,
                               cursor_type == solid_cursor ? 1 : 3))
        output_text(p->out, text);
      p->cursor_style_changed = true;
    } else if (cursor_type == solid_cursor) {
      output_text(p->out, caps.strong_cursor);
    }
  }
  p->cursor_shape = cursor_type;
}

bool shows_something(int32_t look) {
  if (look == unknown_look) return false;
  return !is_blank(character_of(look)) || (attribute_of(look) & 0x70) != 0;
}

// All of the exit but leaving the character sets.
void output_exit_after_sets(const screen_painter* painter, output_buffer* out) {
  const terminal_caps& caps = painter->profile->caps;
  output_text(out, caps.exit_attributes);
  if (caps.margins_off[0]) output_text(out, caps.margins_on);
  if (painter->cursor_style_changed) output_text(out, caps.reset_cursor_style);
  output_text(out, caps.show_cursor);
  if (painter->clear_first) return;  // nothing painted: the terminal shows what it showed
  int last_row = -1;
  for (int i = 0; i < screen_cell_count; ++i)
    if (shows_something(painter->shown[i])) last_row = i / screen_columns;
  if (last_row > visible_rows(painter) - 1) last_row = visible_rows(painter) - 1;
  if (last_row < 0) {
    output_text(out, caps.clear_all);
    return;
  }
  char place[terminal_cap_size];
  const bool room_below = last_row + 1 < painter->rows;
  terminal_caps_format(place, sizeof place, caps.place_cursor, room_below ? last_row + 1 : last_row,
                       0);
  output_text(out, place);
  if (!room_below) output_text(out, "\r\n");  // the shell's prompt scrolls the screen up a line
}

}  // namespace

void painter_init(screen_painter* painter, const terminal_profile* profile, output_buffer* out,
                  int rows, int columns) {
  memset(painter, 0, sizeof *painter);
  painter->profile = profile;
  painter->out = out;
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
  painter->style_known = false;
}

void painter_paint(screen_painter* painter, const screen_cell* cells, int cursor_column,
                   int cursor_row, int cursor_type) {
  screen_painter* p = painter;
  int32_t looks[screen_cell_count];
  for (int i = 0; i < screen_cell_count; ++i)
    looks[i] = look_of(*p->profile, cells[i]);
  if (cursor_type == no_cursor && p->cursor_shape != no_cursor) output_cursor_shape(p, no_cursor);
  if (p->clear_first)
    start_from_clear(p);
  else
    scroll_band(p, looks);
  for (int row = 0; row < visible_rows(p); ++row)
    paint_row(p, looks, row);
  if (cursor_type == no_cursor) return;
  const int row = cursor_row - 1, column = cursor_column - 1;
  if (row >= 0 && row < visible_rows(p) && column >= 0 && column < visible_columns(p))
    move_cursor(p, row, column);
  if (p->cursor_shape != cursor_type) output_cursor_shape(p, cursor_type);
}

void painter_leave_character_sets(screen_painter* painter) {
  output_leave_sets(painter, painter->out);
  painter->line_drawing_on = painter->pc_charset_on = false;
}

void painter_output_exit(const screen_painter* painter, output_buffer* out) {
  output_leave_sets(painter, out);
  output_exit_after_sets(painter, out);
}

void painter_output_give_back(const screen_painter* painter, output_buffer* out) {
  const terminal_profile& profile = *painter->profile;
  constexpr char cancel = 0x18;
  // Inside the PC set the Linux console shows CAN as a glyph: rmpch goes first. It begins with
  // ESC, which ends a sequence cut short as well, so CAN then acts on no terminal state.
  if (profile.pc_charset) output_text(out, profile.caps.exit_pc_charset);
  output_char(out, cancel);
  if (!profile.pc_charset) output_text(out, profile.caps.exit_line_drawing);
  output_exit_after_sets(painter, out);
}
