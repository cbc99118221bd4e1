#pragma once
// Presents the console's cells on a terminal. It keeps a copy of what the terminal shows and,
// after the first paint, sends only the cells that differ, with the cheapest cursor moves
// between them, then puts the cursor where the console has it. Its layers, each using only
// those below it: the pen (pen.h) writes glyphs and styles; the cursor moves (cursor_moves.h)
// go over the pen; a band scroll (band_scroll.h) uses both; the painter decides what goes out.

#include "output_buffer.h"
#include "painter_state.h"
#include "terminal_profile.h"

// Pre: profile and out outlive the painter. The first paint clears the terminal.
void painter_init(screen_painter* painter, const terminal_profile* profile, output_buffer* out,
                  int rows, int columns);
// Forgets what the terminal shows (it was resized, written over, or reset, as after a stop):
// the next paint is whole, and sends the line-drawing set's designation again before using it.
void painter_invalidate(screen_painter* painter, int rows, int columns);
// Appends the update for cells (screen_rows * screen_columns) and the cursor (screen
// coordinates from 1, cursor_type) to the output buffer; the caller flushes it. A hidden cursor
// is moved to its place too, after the row it rests on, which is painted last.
void painter_paint(screen_painter* painter, const screen_cell* cells, int cursor_column,
                   int cursor_row, int cursor_type);
// Paints the program's last screen before the exit (as painter_paint), unless it shows nothing
// (blanks on black, as after CLS) while the terminal shows a paint: the exit clears it then,
// and sending its cells first would only be undone.
void painter_paint_last(screen_painter* painter, const screen_cell* cells, int cursor_column,
                        int cursor_row, int cursor_type);
// Appends what leaves the character set a paint left selected, so that what is sent between
// paints (a bell: the Linux console shows BEL as a glyph in its other sets) acts as it should.
void painter_leave_character_sets(screen_painter* painter);
// Appends what hands the terminal back to the shell, in the fewest bytes the painter's
// knowledge allows: attributes and character set reset,
// margins and cursor back to normal, and the cursor on the line below the last one that shows
// anything; a screen left blank is cleared, so the prompt starts at the top of a clean terminal.
// Before the first paint (or after an invalidation) the cursor is left where it is.
void painter_output_exit(const screen_painter* painter, output_buffer* out);
// Appends what gives the terminal back at any moment, as a signal handler writes it: the update
// of the moment may have been cut short inside an escape sequence, or after switching a
// character set on that the painter does not know of yet. The sequence is ended (CAN) and
// every set left, whatever the painter last knew; then the rest is as painter_output_exit's.
void painter_output_give_back(const screen_painter* painter, output_buffer* out);
