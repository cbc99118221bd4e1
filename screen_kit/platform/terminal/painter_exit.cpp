// Giving the terminal back: at the exit, and at any moment from a signal handler.

#include <stdint.h>
#include <string.h>

#include "cell_look.h"
#include "screen_painter.h"

namespace {

bool is_blank(uint8_t character) {
  return character == ' ' || character == 0 || character == 0xFF;
}

bool shows_something(int32_t look) {
  if (look == unknown_look) return false;
  return !is_blank(character_of(look)) || (attribute_of(look) & 0x70) != 0;
}

// Whether the entry's reset string leaves the line-drawing set itself, as where it holds the
// set's exit (xterm's and rxvt's select the ordinary set): that exit need not go first.
bool reset_leaves_line_drawing(const terminal_caps& caps) {
  return caps.exit_line_drawing[0] && strstr(caps.exit_attributes, caps.exit_line_drawing);
}

// The attributes back to the terminal's own, and the sets the pen knows of left: where the
// entry's styles join, the reset alone (its reset string may also select a set, which the
// terminal did not leave), joined with the PC set's exit where that is an SGR sequence too;
// else the sets' exits and the entry's reset. Nothing where both are so already.
void output_known_reset(const terminal_pen* pen, output_buffer* out) {
  const terminal_profile& profile = *pen->profile;
  if (pen->style_known && same_style(pen->style, terminal_default_style) && !pen->line_drawing_on &&
      !pen->pc_charset_on)
    return;
  if (!profile.joined_styles || pen->line_drawing_on) {
    if (pen->line_drawing_on && !reset_leaves_line_drawing(profile.caps))
      output_text(out, profile.caps.exit_line_drawing);
    if (pen->pc_charset_on) output_text(out, profile.caps.exit_pc_charset);
    output_text(out, profile.caps.exit_attributes);
    return;
  }
  output_joined_reset(out, profile);
  const char* pc_exit = profile.caps.exit_pc_charset;
  if (pen->pc_charset_on && is_sgr_sequence(pc_exit)) {
    output_char(out, ';');
    output_sgr_parameters(out, pc_exit);
  }
  output_char(out, 'm');
  if (pen->pc_charset_on && !is_sgr_sequence(pc_exit)) output_text(out, pc_exit);
}

// All of the exit after the attributes' reset.
void output_exit_after_reset(const screen_painter* painter, output_buffer* out) {
  const terminal_caps& caps = painter->pen.profile->caps;
  if (painter->pen.profile->margins_off) output_text(out, caps.margins_on);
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

void painter_paint_last(screen_painter* painter, const screen_cell* cells, int cursor_column,
                        int cursor_row, int cursor_type) {
  bool blank = !painter->clear_first;
  for (int i = 0; i < screen_cell_count && blank; ++i)
    blank = !shows_something(cells[i].character | cells[i].attribute << 8);
  if (!blank) {
    painter_paint(painter, cells, cursor_column, cursor_row, cursor_type);
    return;
  }
  // The exit clears a terminal that shows nothing: what it will show then is known already.
  for (int32_t& look : painter->shown)
    look = cleared_look;
}

void painter_output_exit(const screen_painter* painter, output_buffer* out) {
  output_known_reset(&painter->pen, out);
  output_exit_after_reset(painter, out);
}

void painter_output_give_back(const screen_painter* painter, output_buffer* out) {
  const terminal_profile& profile = *painter->pen.profile;
  constexpr char cancel = 0x18;
  // Inside the PC set the Linux console shows CAN as a glyph: rmpch goes first. It begins with
  // ESC, which ends a sequence cut short as well, so CAN then acts on no terminal state.
  if (profile.pc_charset) output_text(out, profile.caps.exit_pc_charset);
  output_char(out, cancel);
  if (!profile.pc_charset && !reset_leaves_line_drawing(profile.caps))
    output_text(out, profile.caps.exit_line_drawing);
  output_text(out, profile.caps.exit_attributes);
  output_exit_after_reset(painter, out);
}
