// The DOS palette on the terminal's 16 colours, and reverse video for terminals without colours.

#include <gtest/gtest.h>

#include "dos_colour.h"

namespace {

TEST(DosColour, MapsOntoAnsiOrder) {
  // DOS: black blue green cyan red magenta brown grey; ANSI: black red green yellow blue
  // magenta cyan white; the bright half the same, 8 up.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int dos = 0; dos < 16; ++dos)
    EXPECT_EQ(dos_colour_to_ansi(dos), ansi[dos]) << "DOS colour " << dos;
}

TEST(DosColour, ReverseVideoWhereTheBackgroundIsLighter) {
  const struct {
    uint8_t attribute;
    bool lighter;
  } cases[] = {
      {0x70, true},   // the list box: black on light grey
      {0x0F, false},  // the bar: white on black
      {0x1F, false},  // the title screen: white on blue
      {0x4F, false},  // " MORE ": white on red
      {0x07, false},  // the start attribute
      {0x71, true},   // blue on light grey
      {0x7F, false},  // white on light grey
      {0x17, false},  // light grey on blue
      {0x60, true},   // black on brown
      {0x00, false},  // the same colour: no reverse
      {0xF0, true},   // the blink bit is no colour
  };
  for (const auto& c : cases)
    EXPECT_EQ(dos_background_lighter(c.attribute), c.lighter) << std::hex << int(c.attribute);
}

}  // namespace
