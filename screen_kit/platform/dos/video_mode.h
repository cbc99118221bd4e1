#pragma once
// The programs draw on the 80-column text screen. Started in any other video mode (40 columns,
// a graphics mode a game left), a program sets 80x25 text for its run, and the earlier mode at
// its end; an 80-column text mode (2, 3 or 7, with 50 rows too) stays as DOS left it.

// Before the first draw.
void dos_take_text_mode();
// At the end (dos_exit): the mode of the start again, where the program changed it. Whether it
// did: the screen is then clear.
bool dos_give_back_video_mode();
