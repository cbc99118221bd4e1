#pragma once
// Code page 437 as the text screen shows it: every code 0-255 has a visible glyph, the control
// codes included (1 is a smiling face, 13 a note, 27 a left arrow, 127 a house). Shared by the
// terminal backend and by anything else that renders cells as Unicode text.

#include <stddef.h>
#include <stdint.h>

// The Unicode code point of each code; 0 and 255 show as blanks (space, no-break space).
extern const uint16_t cp437_to_unicode[256];

// The code whose glyph is code_point, or -1. Codes 1-31 and 127 are not answered for their
// glyphs' code points, so that typed text never turns into a control code.
int cp437_from_unicode(uint32_t code_point);

// Writes the UTF-8 form of code's glyph to out (room for 3 bytes, no terminating zero) and
// returns its length.
int cp437_to_utf8(uint8_t code, char* out);

// A printable ASCII character that stands in for code's glyph where Unicode cannot be shown.
char cp437_ascii_fallback(uint8_t code);

// The VT100 line-drawing letter ('q' horizontal, 'x' vertical, 'l' top-left corner, ...) that
// draws code's glyph in the alternate character set, or 0 when that set has nothing like it.
// Double lines come back as single ones, the only kind that set has.
char cp437_line_drawing_letter(uint8_t code);
