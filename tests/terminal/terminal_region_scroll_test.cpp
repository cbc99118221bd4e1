// Choosing the band of rows a terminal scrolls: from what it shows and what is wanted, which
// rows move a row up or down, and when a scroll does not pay for itself.

#include <gtest/gtest.h>

#include <string.h>

#include <ostream>
#include <vector>

#include "region_scroll.h"

namespace {

constexpr int width = 80;
constexpr int32_t frame = 1000;  // the look of the columns that never move: 0 and 79

// One look per cell for rows written as one letter each: rows of different letters differ in
// every cell but the frame's; '.' is a row whose cells are not known.
std::vector<int32_t> looks_of(const char* rows) {
  std::vector<int32_t> looks;
  for (const char* row = rows; *row; ++row)
    for (int column = 0; column < width; ++column)
      if (*row == '.')
        looks.push_back(-1);
      else if (column == 0 || column == width - 1)
        looks.push_back(frame);
      else
        looks.push_back(*row * 100 + column);
  return looks;
}

struct scroll_case {
  const char* name;
  const char* shown;  // what the terminal shows, a letter a row
  const char* wanted;
  int columns;  // compared from the left; each row holds width looks
  region_scroll expected;
};

std::ostream& operator<<(std::ostream& out, const scroll_case& c) {
  return out << c.name << " (shown " << c.shown << ", wanted " << c.wanted << ", " << c.columns
             << " columns)";
}

constexpr region_scroll no_scroll = {0, 0, 0};

const scroll_case scroll_cases[] = {
    {"nothing changed", "HabcdefF", "HabcdefF", width, no_scroll},
    {"a list moved up a row", "HabcdefF", "HbcdefgF", width, {1, 6, 1}},
    {"a list moved down a row", "HbcdefgF", "HabcdefF", width, {1, 6, -1}},
    {"the title changed too", "HabcdefF", "TbcdefgF", width, {1, 6, 1}},
    {"the whole screen moved up",
     "abcdefghijklmnopqrstuvwxy",
     "bcdefghijklmnopqrstuvwxyz",
     width,
     {0, 24, 1}},
    {"two lists moved: the one that saves more",
     "HabcdFpqrstuF",
     "HbcdeFopqrstF",
     width,
     {6, 11, -1}},
    {"one row changed", "HabcdefF", "HabXdefF", width, no_scroll},
    {"a move by two rows is no scroll by one", "HabcdefF", "HcdefghF", width, no_scroll},
    {"nothing known yet", "........", "HabcdefF", width, no_scroll},
    {"only the known rows move", "Ha...efF", "HbcdefgF", width, {4, 6, 1}},
    // Ten columns: each row moved gains 9 cells, and a scroll costs about 24.
    {"three narrow rows pay for a scroll", "HabcdF", "HbcdXF", 10, {1, 4, 1}},
    {"two narrow rows do not", "HabcF", "HbcXF", 10, no_scroll},
    {"nor three whose blanked row was right", "HabcdF", "HbcddF", 10, no_scroll},
    {"three narrow rows pay for a scroll down", "HabcdF", "HXabcF", 10, {1, 4, -1}},
    {"nor three down whose blanked row was right", "HabcdF", "HaabcF", 10, no_scroll},
};

class RegionScroll : public testing::TestWithParam<scroll_case> {};

TEST_P(RegionScroll, FindsTheBandAndItsDirection) {
  const scroll_case& c = GetParam();
  ASSERT_EQ(strlen(c.shown), strlen(c.wanted));
  const std::vector<int32_t> shown = looks_of(c.shown), wanted = looks_of(c.wanted);
  const int rows = static_cast<int>(strlen(c.shown));
  const region_scroll found =
      find_region_scroll(wanted.data(), shown.data(), rows, c.columns, width);
  EXPECT_EQ(found.direction, c.expected.direction);
  if (c.expected.direction == 0) return;
  EXPECT_EQ(found.top, c.expected.top);
  EXPECT_EQ(found.bottom, c.expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(Screens, RegionScroll, testing::ValuesIn(scroll_cases));

}  // namespace
