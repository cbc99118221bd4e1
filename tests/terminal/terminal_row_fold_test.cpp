// Fitting the 25-row screen on a shorter terminal: which rows are left out, where each screen
// row shows, and when the screen does not fit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "row_fold.h"
#include "screen_check.h"

namespace {

using screen_test::screen;

// A screen whose rows all differ but for the runs of equal rows given (1-based, inclusive),
// each run a copy of its first row.
struct equal_run {
  int first, last;
};

screen screen_with_runs(const std::vector<equal_run>& runs) {
  screen s = screen_test::patterned_screen();
  for (const equal_run& run : runs)
    for (int row = run.first + 1; row <= run.last; ++row)
      for (int column = 1; column <= screen_columns; ++column)
        screen_test::cell_at(s, column, row) = screen_test::cell_at(s, column, run.first);
  return s;
}

struct fold_case {
  const char* name;
  std::vector<equal_run> runs;
  int rows;
  std::vector<int> left_out;  // 1-based screen rows, empty when the screen does not fit
  bool fits = true;
};

std::ostream& operator<<(std::ostream& out, const fold_case& c) {
  return out << c.name;
}

class RowFold : public testing::TestWithParam<fold_case> {};

TEST_P(RowFold, LeavesOutTheLowestRepeatedRows) {
  const fold_case& c = GetParam();
  const screen cells = screen_with_runs(c.runs);
  int repeats = 0;
  for (const equal_run& run : c.runs)
    repeats += run.last - run.first;
  EXPECT_EQ(rows_needed(cells.data()), screen_rows - repeats) << "the size the screen needs";
  screen folded(screen_cell_count);
  row_fold fold;
  ASSERT_EQ(fold_rows(cells.data(), c.rows, folded.data(), &fold), c.fits);
  if (!c.fits) return;
  const int kept = std::min(c.rows, screen_rows);
  ASSERT_EQ(fold.rows, kept);
  // The expected picture: the screen's rows without those left out, top to bottom.
  std::vector<int> kept_rows;
  for (int row = 1; row <= screen_rows; ++row)
    if (std::find(c.left_out.begin(), c.left_out.end(), row) == c.left_out.end())
      kept_rows.push_back(row);
  ASSERT_EQ(int(kept_rows.size()), kept);
  for (int shown = 0; shown < kept; ++shown)
    for (int column = 1; column <= screen_columns; ++column)
      ASSERT_EQ(screen_test::describe(screen_test::cell_at(folded, column, shown + 1)),
                screen_test::describe(screen_test::cell_at(cells, column, kept_rows[shown])))
          << "terminal row " << shown + 1 << " should show screen row " << kept_rows[shown];
  // Each row shows where it is kept, a row left out on the kept row above it, which looks
  // the same.
  for (int row = 1; row <= screen_rows; ++row) {
    const int at = fold.shown_at[row - 1] + 1;
    ASSERT_GE(at, 1) << "row " << row;
    for (int column = 1; column <= screen_columns; ++column)
      ASSERT_EQ(screen_test::describe(screen_test::cell_at(folded, column, at)),
                screen_test::describe(screen_test::cell_at(cells, column, row)))
          << "row " << row << " shows at terminal row " << at;
  }
}

const fold_case fold_cases[] = {
    {"full height keeps every row", {{21, 23}}, 25, {}},
    {"taller terminal keeps every row", {}, 40, {}},
    {"one row short: the lowest repeat", {{4, 5}, {21, 23}}, 24, {23}},
    {"two short: both repeats of a run", {{4, 5}, {21, 23}}, 23, {22, 23}},
    {"three short: the run above too", {{4, 5}, {21, 23}}, 22, {5, 22, 23}},
    {"four short, three repeats", {{4, 5}, {21, 23}}, 21, {}, false},
    {"no repeats", {}, 24, {}, false},
    {"the last row repeats", {{24, 25}}, 24, {25}},
    {"a blank screen on one row", {{1, 25}}, 1, {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
};

INSTANTIATE_TEST_SUITE_P(Screens, RowFold, testing::ValuesIn(fold_cases),
                         [](const testing::TestParamInfo<fold_case>& param) {
                           std::string name = param.param.name;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// A row that differs from the row above in one cell, at either edge or in the middle, in its
// character or its attribute, is no repeat.
TEST(RowFoldCells, ARowThatDiffersInOneCellIsNoRepeat) {
  for (int column : {1, 40, 41, 80})
    for (bool attribute : {false, true}) {
      SCOPED_TRACE("column " + std::to_string(column) + (attribute ? ", attribute" : ", glyph"));
      screen cells = screen_with_runs({{21, 23}});
      for (int row : {22, 23}) {  // each unlike the row above it
        screen_cell& cell = screen_test::cell_at(cells, column, row);
        if (attribute)
          cell.attribute ^= row == 22 ? 0x80 : 0x01;
        else
          cell.character ^= row == 22 ? 1 : 2;
      }
      screen folded(screen_cell_count);
      row_fold fold;
      EXPECT_FALSE(fold_rows(cells.data(), 24, folded.data(), &fold));
      EXPECT_EQ(rows_needed(cells.data()), screen_rows);
    }
}

}  // namespace
