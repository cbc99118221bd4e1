#pragma once
// The console backend on the PC's colour text screen and BIOS keyboard.

#include "screen_cell.h"

void bios_console_install();
// What the text screen shows: the cells of the last present.
const screen_cell* bios_console_cells();
