#pragma once
// The 16 colours of the text-mode palette and how a terminal shows them.

#include <stdint.h>

struct rgb_colour {
  uint8_t red, green, blue;
};

// The palette as a VGA shows it (6 brown, 8 dark grey, 15 white), by colour number.
extern const rgb_colour dos_palette[16];

// The terminal's colour number (0-15) for a DOS colour (0-15). The two orders differ in the
// low three bits: DOS has blue in bit 0 and red in bit 2, ANSI the other way round, so DOS 1
// blue is ANSI 4 and DOS 6 brown is ANSI 3 (yellow). Bit 3, brightness, is the same in both.
int dos_colour_to_ansi(int dos_colour);

// Whether the attribute's background looks lighter than its foreground, so that a terminal
// without colours shows the cell in reverse video.
bool dos_background_lighter(uint8_t attribute);
