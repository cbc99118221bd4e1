// Choosing how to talk to a terminal from its capabilities.

#include "terminal_profile.h"

#include <string.h>

#include "pc_charset.h"

// Accepts exactly one sequence with nothing after it. In "\x1b[1;31m" the span is 4, so 'm' is at
// index 6 and the end at 7; "\x1b[m" passes with a span of 0. Each test guards the next read, so
// an empty string stops at the first.
bool is_sgr_sequence(const char* text) {
  if (text[0] != 0x1b || text[1] != '[') return false;
  const size_t length = strspn(text + 2, "0123456789;");
  return text[2 + length] == 'm' && text[3 + length] == 0;
}

namespace {

// Compares what the capability produces, not how the entry spells it. An absent one formats to ""
// and so never matches a non-empty text.
bool formats_as(const char* capability, int parameter, const char* expected) {
  char text[terminal_cap_size];
  terminal_caps_format(text, sizeof text, capability, parameter);
  return strcmp(text, expected) == 0;
}

colour_mode colour_mode_of(const terminal_caps& caps) {
  if (!caps.foreground_colour[0] || !caps.background_colour[0] || caps.colours < 8)
    return colours_none;
  // From 8 to 15 colours only 8 are used; 256 counts as 16.
  return caps.colours >= 16 ? colours_16 : colours_8;
}

// An absent style passes, as it adds nothing to a joined sequence; joins_formatted instead fails
// on empty output.
bool joins(const char* capability) {
  return !capability[0] || is_sgr_sequence(capability);
}

bool joins_formatted(const char* capability, int parameter) {
  char text[terminal_cap_size];
  return terminal_caps_format(text, sizeof text, capability, parameter) && is_sgr_sequence(text);
}

bool joinable_styles(const terminal_caps& caps, colour_mode colours) {
  if (!joins(caps.bold) || !joins(caps.blink) || !joins(caps.reverse)) return false;
  if (colours == colours_none) return true;
  const int count = colours == colours_16 ? 16 : 8;
  // Each colour is tried because an entry may switch form with the number, such as "\x1b[31m" for
  // 1 but "\x1b[91m" for 9.
  for (int colour = 0; colour < count; ++colour)
    if (!joins_formatted(caps.foreground_colour, colour) ||
        !joins_formatted(caps.background_colour, colour))
      return false;
  return true;
}

void map_line_drawing(terminal_profile* profile) {
  const char* pairs = profile->caps.line_drawing_pairs;
  if (!profile->caps.enter_line_drawing[0]) return;
  // Bytes go in twos, and an odd last one is dropped. Letters without a pair keep the 0 from
  // terminal_profile_init, and a repeated letter takes its last pair.
  for (int i = 0; pairs[i] && pairs[i + 1]; i += 2) {
    const unsigned char letter = static_cast<unsigned char>(pairs[i]);
    if (letter < 128) profile->line_drawing[letter] = pairs[i + 1];
  }
}

}  // namespace

void terminal_profile_init(terminal_profile* profile, const terminal_caps& caps, bool utf8,
                           bool linefeed_down) {
  memset(profile, 0, sizeof *profile);
  profile->caps = caps;
  profile->utf8 = utf8;
  // Set before joined_styles and erase_fills, which depend on it.
  profile->colours = colour_mode_of(caps);
  profile->ansi_moves = strcmp(caps.place_cursor, "\x1b[%i%p1%d;%p2%dH") == 0;
  profile->joined_styles = joinable_styles(caps, profile->colours);
  profile->empty_reset = strstr(caps.exit_attributes, "\x1b[m") != nullptr;
  profile->linefeed_down = linefeed_down && profile->ansi_moves;
  profile->erases =
      formats_as(caps.erase_characters, 7, "\x1b[7X") && strcmp(caps.erase_line_end, "\x1b[K") == 0;
  profile->erase_fills = caps.background_erase && profile->colours != colours_none;
  profile->pc_charset = pc_charset_usable(caps, utf8);
  // Only for a terminal that wraps as soon as the last column is written, and only if wrapping can
  // also be turned on again.
  profile->margins_off =
      caps.auto_margins && !caps.newline_glitch && caps.margins_off[0] && caps.margins_on[0];
  char repeat[terminal_cap_size];
  terminal_caps_format(repeat, sizeof repeat, caps.repeat_character, 'x', 5);
  // The sequence repeats the character already written: 'x' plus 4 more makes the 5 asked for.
  profile->repeats = strcmp(repeat, "x\x1b[4b") == 0;
  // Needs caps and pc_charset already set in the profile.
  if (!utf8 && !profile->pc_charset) map_line_drawing(profile);
}
