// Code page 437 bytes in the PC character set.

#include "pc_charset.h"

#include "cp437_unicode.h"

namespace {

// In the set the Linux console shows every byte as its glyph except these, on which it acts
// whatever the set (its CTRL_ALWAYS codes, and 0x9B, the 8-bit CSI): NUL, backspace, line feed,
// form feed, carriage return, the shifts out and in, and ESC. The cursor moves the painter
// sends (CR, LF, BS, ESC sequences) are among them, so they stay controls in the set.
bool acts_as_control(uint8_t code) {
  switch (code) {
    case 0x00:
    case 0x08:
    case 0x0A:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x0F:
    case 0x1B:
    case 0x9B:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool pc_charset_usable(const terminal_caps& caps, bool utf8) {
  return !utf8 && caps.enter_pc_charset[0] && caps.exit_pc_charset[0];
}

pc_glyph pc_charset_glyph(uint8_t code) {
  if (code >= 0x20 && code < 0x7F) return {static_cast<char>(code), false};
  if (acts_as_control(code)) return {cp437_ascii_fallback(code), false};
  return {static_cast<char>(code), true};
}
