// Leaving out repeated rows, from the bottom up.

#include "row_fold.h"

#include <string.h>

namespace {

// Counts or drops rows whose bytes equal the row above: folding first marks repeats from the
// bottom up, then packs the kept rows from the top down.
constexpr size_t row_bytes = sizeof(screen_cell) * screen_columns;

bool same_as_row_above(const screen_cell* cells, int row) {
  return memcmp(cells + row * screen_columns, cells + (row - 1) * screen_columns, row_bytes) == 0;
}

}  // namespace

int rows_needed(const screen_cell* cells) {
  int needed = screen_rows;
  for (int row = 1; row < screen_rows; ++row)
    if (same_as_row_above(cells, row)) --needed;
  return needed;
}

bool fold_rows(const screen_cell* cells, int rows, screen_cell* folded, row_fold* fold) {
  bool left_out[screen_rows] = {};
  int missing = screen_rows - rows;
  for (int row = screen_rows - 1; row > 0 && missing > 0; --row)
    if (same_as_row_above(cells, row)) {
      left_out[row] = true;
      --missing;
    }
  // Neither folded nor fold has been written yet when this fails.
  if (missing > 0) return false;
  fold->rows = 0;
  for (int row = 0; row < screen_rows; ++row) {
    if (!left_out[row])
      memcpy(folded + fold->rows++ * screen_columns, cells + row * screen_columns, row_bytes);
    // Row 0 is never left out, so this is at least 0; if only row 2 is left out, rows 0 to 3 give
    // 0, 1, 1, 2.
    fold->shown_at[row] = static_cast<signed char>(fold->rows - 1);
  }
  return true;
}
