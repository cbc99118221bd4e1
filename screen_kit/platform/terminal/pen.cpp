// Glyphs, styles and character sets on the terminal.

#include "pen.h"

#include "cell_look.h"
#include "cleared_blank.h"
#include "cp437_unicode.h"
#include "pc_charset.h"

namespace {

// The byte to send in the line-drawing set for character, or 0 when it is sent as text.
char line_drawing_byte(const terminal_profile& profile, uint8_t character) {
  if (profile.utf8) return 0;
  const char letter = cp437_line_drawing_letter(character);
  return letter ? profile.line_drawing[static_cast<unsigned char>(letter)] : 0;
}

// Terminals whose smacs shifts to G1 (SO) show letters until enacs has designated the
// line-drawing set as G1; anything that resets the terminal may undo that, so it is sent once
// after each clear, before the first line.
void enter_line_drawing(terminal_pen* pen) {
  const terminal_caps& caps = pen->profile->caps;
  if (!pen->line_drawing_enabled) output_text(pen->out, caps.enable_line_drawing);
  pen->line_drawing_enabled = true;
  output_text(pen->out, caps.enter_line_drawing);
}

// Whether drawing character where the pen stands would switch the character set first.
bool switches_set(const terminal_pen* pen, uint8_t character) {
  if (pen->profile->pc_charset) return pc_charset_glyph(character).needs_set && !pen->pc_charset_on;
  return (line_drawing_byte(*pen->profile, character) != 0) != pen->line_drawing_on;
}

// Once selected, the PC set stays: ASCII shows the same in it.
void output_pc_glyph(terminal_pen* pen, uint8_t character) {
  const pc_glyph glyph = pc_charset_glyph(character);
  if (switches_set(pen, character)) output_text(pen->out, pen->profile->caps.enter_pc_charset);
  pen->pc_charset_on = pen->pc_charset_on || glyph.needs_set;
  output_char(pen->out, glyph.byte);
}

}  // namespace

int glyph_length(const terminal_profile& profile, uint8_t character) {
  if (!profile.utf8) return 1;
  char bytes[3];
  return cp437_to_utf8(character, bytes);
}

bool sent_as_ascii(const terminal_profile& profile, uint8_t character) {
  return character >= 0x20 && character < 0x7F && line_drawing_byte(profile, character) == 0;
}

void output_glyph(terminal_pen* pen, uint8_t character) {
  const terminal_profile& profile = *pen->profile;
  if (profile.utf8) {
    char bytes[3];
    output_bytes(pen->out, bytes, cp437_to_utf8(character, bytes));
    return;
  }
  if (profile.pc_charset) {
    output_pc_glyph(pen, character);
    return;
  }
  const char drawing = line_drawing_byte(profile, character);
  if (drawing && !pen->line_drawing_on) enter_line_drawing(pen);
  if (!drawing && pen->line_drawing_on) output_text(pen->out, profile.caps.exit_line_drawing);
  pen->line_drawing_on = drawing != 0;
  output_char(pen->out, drawing ? drawing : cp437_ascii_fallback(character));
}

void set_style(terminal_pen* pen, const terminal_style& wanted) {
  if (output_style_change(pen->out, *pen->profile, pen->style_known ? &pen->style : nullptr,
                          wanted))
    pen->line_drawing_on = pen->pc_charset_on = false;  // the terminal's reset left the sets too
  pen->style = wanted;
  pen->style_known = true;
}

void use_style(terminal_pen* pen, uint8_t attribute) {
  set_style(pen, style_of_attribute(*pen->profile, attribute));
}

// A cleared blank shows in any style that leaves it cleared, any other cell in its own.
bool style_shows(const terminal_profile& profile, const terminal_style& style, int32_t look) {
  if (look == cleared_look) return style_clears(style);
  return same_style(style_of_attribute(profile, attribute_of(look)), style);
}

bool current_style_shows(const terminal_pen* pen, int32_t look) {
  if (!pen->style_known) return false;
  if (switches_set(pen, character_of(look))) return false;
  return style_shows(*pen->profile, pen->style, look);
}

void output_leave_sets(const terminal_pen* pen, output_buffer* out) {
  if (pen->line_drawing_on) output_text(out, pen->profile->caps.exit_line_drawing);
  if (pen->pc_charset_on) output_text(out, pen->profile->caps.exit_pc_charset);
}

void leave_sets(terminal_pen* pen) {
  output_leave_sets(pen, pen->out);
  pen->line_drawing_on = pen->pc_charset_on = false;
}

void pen_after_clear(terminal_pen* pen) {
  pen->style_known = false;
  pen->line_drawing_on = pen->pc_charset_on = false;
  pen->line_drawing_enabled = false;
}
