// Repeating the glyph just sent: the sequence, and when sending the copies is no longer.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "repeat_run.h"

namespace {

struct repeat_case {
  int count, glyph_length;
  const char* expected;  // "": the copies are sent as they are
};

std::ostream& operator<<(std::ostream& out, const repeat_case& c) {
  return out << c.count << " more of a glyph of " << c.glyph_length << " bytes";
}

class RepeatSequence : public testing::TestWithParam<repeat_case> {};

TEST_P(RepeatSequence, IsUsedOnlyWhereShorter) {
  char out[repeat_sequence_size];
  const int length = repeat_sequence(out, GetParam().count, GetParam().glyph_length);
  EXPECT_EQ(std::string(out), GetParam().expected);
  EXPECT_EQ(length, static_cast<int>(std::string(GetParam().expected).size()));
}

const repeat_case repeat_cases[] = {
    {0, 1, ""},                 // nothing to repeat
    {-3, 1, ""},                // nor here
    {3, 1, ""},                 // ESC [ 3 b is longer than three blanks
    {4, 1, ""},                 // and as long as four
    {5, 1, "\x1b[5b"},          // shorter than five
    {1, 3, ""},                 // one line glyph in UTF-8 is shorter
    {2, 3, "\x1b[2b"},          // two are longer than the sequence
    {9, 1, "\x1b[9b"},          // the last count of one digit
    {10, 1, "\x1b[10b"},        // two digits
    {79, 3, "\x1b[79b"},        // a frame's whole line
    {10000, 1, "\x1b[10000b"},  // far past any terminal's width
};

INSTANTIATE_TEST_SUITE_P(Counts, RepeatSequence, testing::ValuesIn(repeat_cases));

}  // namespace
