#pragma once
// The PC character set that some terminals select with smpch (the Linux console's and the ANSI
// entries: ESC [ 11 m): bytes show as their code page 437 glyphs, the control codes included,
// so double frames, arrows and faces are exact without UTF-8. A few bytes keep acting as
// controls in it; those go out as their ASCII stand-ins, which show the same in it and outside.

#include <stdint.h>

#include "terminal_caps.h"

// Whether a terminal of caps paints in the PC set: its entry has it, and the locale is not
// UTF-8 (UTF-8 already gives every glyph).
bool pc_charset_usable(const terminal_caps& caps, bool utf8);

// How one code goes out on such a terminal.
struct pc_glyph {
  char byte;       // the code itself, or its ASCII stand-in where the set cannot show it
  bool needs_set;  // shows as the glyph only inside the set (ASCII shows the same outside it)
};
pc_glyph pc_charset_glyph(uint8_t code);
