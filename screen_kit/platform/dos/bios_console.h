#pragma once
// The console backend on the PC's colour text screen and BIOS keyboard.

void bios_console_install();
