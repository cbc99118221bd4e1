// Choosing how to talk to a terminal from its capabilities.

#include "terminal_profile.h"

#include <string.h>

#include "pc_charset.h"

namespace {

bool formats_as(const char* capability, int parameter, const char* expected) {
  char text[terminal_cap_size];
  terminal_caps_format(text, sizeof text, capability, parameter);
  return strcmp(text, expected) == 0;
}

colour_mode colour_mode_of(const terminal_caps& caps) {
  if (!caps.foreground_colour[0] || !caps.background_colour[0] || caps.colours < 8)
    return colours_none;
  return caps.colours >= 16 ? colours_16 : colours_8;
}

bool is_empty_or(const char* capability, const char* expected) {
  return !capability[0] || strcmp(capability, expected) == 0;
}

bool standard_styles(const terminal_caps& caps, colour_mode colours) {
  if (!is_empty_or(caps.bold, "\x1b[1m") || !is_empty_or(caps.blink, "\x1b[5m") ||
      !is_empty_or(caps.reverse, "\x1b[7m"))
    return false;
  if (colours == colours_none) return true;
  if (!formats_as(caps.foreground_colour, 1, "\x1b[31m")) return false;
  if (!formats_as(caps.background_colour, 1, "\x1b[41m")) return false;
  return colours == colours_8 || formats_as(caps.foreground_colour, 9, "\x1b[91m");
}

void map_line_drawing(terminal_profile* profile) {
  const char* pairs = profile->caps.line_drawing_pairs;
  if (!profile->caps.enter_line_drawing[0]) return;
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
  profile->colours = colour_mode_of(caps);
  profile->ansi_moves = strcmp(caps.place_cursor, "\x1b[%i%p1%d;%p2%dH") == 0;
  profile->ansi_styles = standard_styles(caps, profile->colours);
  profile->linefeed_down = linefeed_down && profile->ansi_moves;
  profile->erase_fills = caps.background_erase && profile->colours != colours_none &&
                         formats_as(caps.erase_characters, 7, "\x1b[7X");
  profile->pc_charset = pc_charset_usable(caps, utf8);
  char repeat[terminal_cap_size];
  terminal_caps_format(repeat, sizeof repeat, caps.repeat_character, 'x', 5);
  profile->repeats = strcmp(repeat, "x\x1b[4b") == 0;
  if (!utf8 && !profile->pc_charset) map_line_drawing(profile);
}
