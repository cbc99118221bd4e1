// The DOS palette and its mapping onto the terminal's colours.

#include "dos_colour.h"

// Colour numbers reach the terminal's order by swapping two bits, while an attribute's two colours
// are compared by their weighted palette brightness.
const rgb_colour dos_palette[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

int dos_colour_to_ansi(int dos_colour) {
  // Green keeps its value 2, its place in both orders; 12 becomes 8 | 1 = 9.
  const int blue = dos_colour & 1, green = dos_colour & 2, red = (dos_colour >> 2) & 1;
  return (dos_colour & 8) | (blue << 2) | green | red;
}

namespace {

int lightness(int colour) {  // perceived brightness, ITU-R BT.601 weights
  const rgb_colour& rgb = dos_palette[colour & 15];
  return 299 * rgb.red + 587 * rgb.green + 114 * rgb.blue;
}

}  // namespace

bool dos_background_lighter(uint8_t attribute) {
  // Bit 7 is left out, and equal lightness gives false; 0x70 compares 170000 with 0.
  return lightness((attribute >> 4) & 7) > lightness(attribute & 15);
}
