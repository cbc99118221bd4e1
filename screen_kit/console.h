#pragma once
// The text console: conio-style operations on one 80x25 cell array, which is the single
// source of truth. gettext/puttext read and write that array; a backend (console_backend.h)
// only presents it and supplies keys.
//
// Cursor positions given to and read from the console are 1-based and relative to the active
// window; gettext/puttext take screen coordinates whatever the window.

#include <stdint.h>

#include "screen_cell.h"

struct text_info {
  uint8_t winleft, wintop, winright, winbottom;  // screen coordinates, 1-based
  uint8_t attribute, normattr;
  uint8_t currmode, screenheight, screenwidth;
  uint8_t curx, cury;  // window-relative
};
static_assert(sizeof(text_info) == 11);

enum cursor_type { no_cursor = 0, solid_cursor = 1, normal_cursor = 2 };

// Rows to move after writing past the window's right column: 1 at start, 0 keeps the row.
extern int _wscroll;

void window(int left, int top, int right, int bottom);
void clrscr();
void gotoxy(int x, int y);
int wherex();
int wherey();
int putch(int c);
int cputs(const char* text);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void textcolor(int foreground);
void textbackground(int background);
void textattr(int attribute);
int gettext(int left, int top, int right, int bottom, void* destination);
int puttext(int left, int top, int right, int bottom, const void* source);
void gettextinfo(text_info* info);
void _setcursortype(int type);
// Waits for a key without echo: 1-255, or 0 for an extended key whose scan code the next call
// returns. Built on console_next_key.
int getch();

// Not part of the runtime's set: the key that read_key (read_key.h) and getch are built on.
// Waits for a key without echo and returns the backend's code for it whole: 1-255 for a
// character, 256 + scan code for an extended key. Presents the screen first, so the user sees
// everything written before the wait. A scan code that getch still holds back is getch's alone.
int console_next_key();

// Not part of the runtime's set: the focus, where the user's attention is on a screen that
// waits for a key (the selected item, a dialog's message), in screen coordinates. Screen
// readers and braille displays follow the cursor, even a hidden one: while the cursor is hidden
// the backend is handed the focus as the place where it rests. The console's own cursor
// (gotoxy, wherex, wherey, gettextinfo) is not moved by it; where the cursor shows, it shows
// there. 0, 0 (as at the start): no focus, the hidden cursor rests where the console has it.
void console_set_focus(int column, int row);
int console_focus_column();
int console_focus_row();

// Not part of the runtime's set either: access for backends and tests.
const screen_cell* console_cells();  // screen_rows * screen_columns cells, row by row
int console_cursor_column();         // screen coordinates, 1-based
int console_cursor_row();
int console_cursor_type();
// Hands the cells and cursor to the backend, which may hold the showing back while keys are
// typed ahead (console_show_now does not).
void console_present();
void console_reset();  // start state: blank screen in light grey on black, whole-screen window
// Has the backend show the cells and cursor at once, before file work that may block (a copy, a
// batch file, a call repeated after the disk error prompt): a presentation may otherwise wait
// for the next key wait that finds no key typed ahead (console_backend.h).
void console_show_now();
// Between the steps of long file work (each chunk of a copy), so that the screen follows a
// resize or a return to the foreground while the work goes on. Cheap enough for every chunk.
void console_keep_shown();
// The cells become what the screen already shows (the DOS text screen as the program found it),
// so that what is drawn before the program's first screen (the disk error prompt during the
// scan) stands over it. Window, attribute and cursor stay as they are.
void console_take_screen(const screen_cell* shown);
