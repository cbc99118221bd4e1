#pragma once
// The words a run ends with ("Installation terminated!", a title screen, an out-of-memory
// message), shown again after the video mode of the start is set back at exit: setting a mode
// clears the screen, and a user who started the program from 40 columns or a graphics mode
// would never read them.

#include "screen_cell.h"

// Writes the text of each row of cells that holds any, frame characters left out and the
// blanks around it trimmed, as one plain line through the BIOS: from the top of the cleared
// screen in any mode, text or graphics, where the shell goes on.
void write_final_words(const screen_cell* cells);
