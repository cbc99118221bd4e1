#pragma once
// The pen: what writes glyphs and styles on the terminal. It knows the style and character set
// the terminal uses now, switches them as a glyph or style needs, and leaves the sets.

#include <stdint.h>

#include "output_buffer.h"
#include "terminal_profile.h"
#include "terminal_style.h"

struct terminal_pen {
  const terminal_profile* profile;
  output_buffer* out;
  terminal_style style;
  bool style_known;
  bool line_drawing_on;
  bool line_drawing_enabled;  // enacs was sent since the terminal was last cleared or reset
  bool pc_charset_on;
};

// The bytes character takes on the terminal.
int glyph_length(const terminal_profile& profile, uint8_t character);
// Whether character goes out as the one ASCII byte of the same code.
bool sent_as_ascii(const terminal_profile& profile, uint8_t character);

// Sends character's glyph, switching the character set first where it needs another.
void output_glyph(terminal_pen* pen, uint8_t character);
void set_style(terminal_pen* pen, const terminal_style& wanted);
void use_style(terminal_pen* pen, uint8_t attribute);
// Whether a cell of look (see cell_look.h) shows as it should in style, whatever the set.
bool style_shows(const terminal_profile& profile, const terminal_style& style, int32_t look);
// Whether a cell of look shows as it should when written in the current style and set.
bool current_style_shows(const terminal_pen* pen, int32_t look);

// Appends to out what leaves the sets the pen has selected; the pen's state is kept.
void output_leave_sets(const terminal_pen* pen, output_buffer* out);
// Leaves the sets the pen has selected.
void leave_sets(terminal_pen* pen);
// The terminal was just cleared: nothing is known of its style, no set is selected, and the
// line-drawing set is designated again before it is next used.
void pen_after_clear(terminal_pen* pen);
