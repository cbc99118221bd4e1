// Moving a band by a row with delete line and insert line: which row each goes to, in which
// form, and entries that cannot do it.

#include <gtest/gtest.h>

#include <string.h>

#include <ostream>
#include <string>

#include "line_scroll.h"

namespace {

// Runs plan_line_scroll over a table of capability sets and scrolls, one test instance for each
// row. The fixture adds no state, so each instance builds its own caps and plan and the rows
// cannot affect one another.
struct line_case {
  const char* name;
  const char *line_delete, *line_insert, *lines_delete, *lines_insert;
  region_scroll scroll;
  bool planned;
  int delete_row, insert_row;
  const char *delete_text, *insert_text;
};

// GoogleTest prints the parameter through this, so a failure shows the case's name.
std::ostream& operator<<(std::ostream& out, const line_case& c) {
  return out << c.name;
}

class LineScroll : public testing::TestWithParam<line_case> {};

TEST_P(LineScroll, DeletesAtOneEndAndInsertsAtTheOther) {
  const line_case& c = GetParam();
  terminal_caps caps;
  // Only four strings are filled in below; zeroing keeps the other fields from holding
  // indeterminate values.
  memset(&caps, 0, sizeof caps);
  strcpy(caps.line_delete, c.line_delete);
  strcpy(caps.line_insert, c.line_insert);
  strcpy(caps.lines_delete, c.lines_delete);
  strcpy(caps.lines_insert, c.lines_insert);
  line_scroll plan;
  ASSERT_EQ(plan_line_scroll(caps, c.scroll, &plan), c.planned);
  // With no plan expected, only the return value counts, and the row's remaining fields are not
  // compared.
  if (!c.planned) return;
  EXPECT_EQ(plan.delete_row, c.delete_row);
  EXPECT_EQ(plan.insert_row, c.insert_row);
  // Wrapped in std::string so that the characters are compared, not the pointers.
  EXPECT_EQ(std::string(plan.delete_text), c.delete_text);
  EXPECT_EQ(std::string(plan.insert_text), c.insert_text);
}

// First row, last row (inclusive) and direction: 1 deletes at 6 and inserts at 18, -1 the reverse.
constexpr region_scroll list_up = {6, 18, 1}, list_down = {6, 18, -1};
// The last two are terminfo parameter strings: given 1, dl expands to "\x1b[1M".
constexpr const char *dl1 = "\x1b[M", *il1 = "\x1b[L", *dl = "\x1b[%p1%dM", *il = "\x1b[%p1%dL";

const line_case line_cases[] = {
    {"up: the top row goes, a blank comes in at the bottom", dl1, il1, "", "", list_up, true, 6, 18,
     "\x1b[M", "\x1b[L"},
    {"down: the bottom row goes, a blank comes in at the top", dl1, il1, "", "", list_down, true,
     18, 6, "\x1b[M", "\x1b[L"},
    {"the counted forms, given one", "", "", dl, il, list_up, true, 6, 18, "\x1b[1M", "\x1b[1L"},
    {"the single form before the counted one", dl1, il1, dl, il, list_down, true, 18, 6, "\x1b[M",
     "\x1b[L"},
    {"one of each", dl1, "", "", il, list_up, true, 6, 18, "\x1b[M", "\x1b[1L"},
    {"the whole screen", dl1, il1, "", "", {0, 24, 1}, true, 0, 24, "\x1b[M", "\x1b[L"},
    {"no insert", dl1, "", dl, "", list_up, false, 0, 0, "", ""},
    {"no delete", "", il1, "", il, list_down, false, 0, 0, "", ""},
    {"neither", "", "", "", "", list_up, false, 0, 0, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Entries, LineScroll, testing::ValuesIn(line_cases));

}  // namespace
