#pragma once
// The 16 colours of the text screen by name, numbered as textcolor and textbackground take
// them, and the attribute byte a foreground on a background makes.

#include <stdint.h>

enum text_colour : uint8_t {
  black,
  blue,
  green,
  cyan,
  red,
  magenta,
  brown,
  light_grey,
  dark_grey,
  light_blue,
  light_green,
  light_cyan,
  light_red,
  light_magenta,
  yellow,
  white,
};

// Bits 0-3 the foreground, bits 4-6 the background. A background keeps three bits, as
// textbackground keeps them, so only the first eight colours stand behind a text.
constexpr uint8_t text_attribute(text_colour foreground, text_colour background) {
  return static_cast<uint8_t>(((background & 0x07) << 4) | foreground);
}
