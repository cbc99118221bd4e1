// Choosing a band to scroll: the rows where the shifted picture matches more cells than the
// unshifted one, as one run (the largest sum of per-row gains), less the row the scroll blanks.

#include "region_scroll.h"

namespace {

constexpr int scroll_cost = 24;  // about the bytes a band scroll takes, counted as cells

int equal_cells(const int32_t* a, const int32_t* b, int columns) {
  int equal = 0;
  for (int c = 0; c < columns; ++c)
    equal += a[c] == b[c] && b[c] >= 0;
  return equal;
}

struct best_run {
  int first, last, gain;
};

// The run of consecutive rows from..to with the largest total gain.
best_run largest_run(const int* gains, int from, int to) {
  best_run best = {0, -1, 0};
  int start = from, sum = 0;
  for (int row = from; row <= to; ++row) {
    if (sum <= 0) {
      start = row;
      sum = 0;
    }
    sum += gains[row];
    if (sum > best.gain) best = {start, row, sum};
  }
  return best;
}

}  // namespace

region_scroll find_region_scroll(const int32_t* wanted, const int32_t* shown, int rows, int columns,
                                 int stride) {
  constexpr int most_rows = 64;
  region_scroll none = {0, 0, 0};
  if (rows < 2 || rows > most_rows) return none;
  int up[most_rows] = {}, down[most_rows] = {};
  for (int row = 0; row < rows; ++row) {
    const int32_t* want = wanted + row * stride;
    const int stays = equal_cells(want, shown + row * stride, columns);
    if (row + 1 < rows) up[row] = equal_cells(want, shown + (row + 1) * stride, columns) - stays;
    if (row > 0) down[row] = equal_cells(want, shown + (row - 1) * stride, columns) - stays;
  }
  // Content moving up: rows first..last take the rows below them, last + 1 is blanked.
  const best_run rising = largest_run(up, 0, rows - 2);
  int rising_gain = 0;
  if (rising.last >= rising.first) {
    const int blanked = rising.last + 1;
    rising_gain = rising.gain - scroll_cost -
                  equal_cells(wanted + blanked * stride, shown + blanked * stride, columns);
  }
  // Content moving down: rows first..last take the rows above them, first - 1 is blanked.
  const best_run falling = largest_run(down, 1, rows - 1);
  int falling_gain = 0;
  if (falling.last >= falling.first) {
    const int blanked = falling.first - 1;
    falling_gain = falling.gain - scroll_cost -
                   equal_cells(wanted + blanked * stride, shown + blanked * stride, columns);
  }
  if (rising_gain <= 0 && falling_gain <= 0) return none;
  if (rising_gain >= falling_gain) return {rising.first, rising.last + 1, 1};
  return {falling.first - 1, falling.last, -1};
}
