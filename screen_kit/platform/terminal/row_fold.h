#pragma once
// Fits the 80x25 screen on a terminal with fewer rows: a row identical cell for cell to the row
// above it shows nothing that row does not, so such rows are left out, the lowest first, as
// many as the terminal lacks (the programs' title screen has three framed blank rows together).

#include "screen_cell.h"

struct row_fold {
  int rows;                           // rows shown: the kept rows, top to bottom
  signed char shown_at[screen_rows];  // for each screen row from 0, the terminal row that shows it:
                                      // its own, or for a row left out the kept row above it
};

// The fewest terminal rows that show cells: the screen's rows less those identical to the row
// above them.
int rows_needed(const screen_cell* cells);

// Pre: rows >= 1. Fills folded (screen_cell_count cells; the kept rows first, the rest
// unspecified) and fold. Returns false when fewer rows than needed are identical to the row
// above them. A terminal of 25 rows or more keeps every row.
bool fold_rows(const screen_cell* cells, int rows, screen_cell* folded, row_fold* fold);
