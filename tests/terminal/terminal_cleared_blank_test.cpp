// Which blanks look like cleared cells: by terminal type and attribute, and which styles leave
// erased cells cleared.

#include <gtest/gtest.h>

#include <ostream>

#include "cleared_blank.h"
#include "terminal_caps.h"

namespace {

struct blank_case {
  const char* terminal_type;
  uint8_t attribute;
  bool looks_cleared;
};

std::ostream& operator<<(std::ostream& out, const blank_case& c) {
  return out << c.terminal_type << " attribute " << int(c.attribute);
}

class ClearedBlank : public testing::TestWithParam<blank_case> {};

TEST_P(ClearedBlank, ShowsOnlyItsBackgroundAndReverseVideo) {
  terminal_caps caps;
  if (!terminal_caps_load(&caps, GetParam().terminal_type, -1))
    GTEST_SKIP() << "no terminfo entry for " << GetParam().terminal_type;
  terminal_profile profile;
  terminal_profile_init(&profile, caps, true, true);
  EXPECT_EQ(blank_looks_cleared(profile, GetParam().attribute), GetParam().looks_cleared);
}

const blank_case blank_cases[] = {
    // Without colours only a lighter background shows, as reverse video.
    {"vt100", 0x07, true},
    {"vt100", 0x0F, true},   // bold does not show on a blank
    {"vt100", 0x87, true},   // nor does blinking
    {"vt100", 0x1F, true},   // a dark background is the terminal's own
    {"vt100", 0x70, false},  // a light one is reversed
    {"vt220", 0x4F, true},   // red under bright white: darker
    {"vt220", 0x30, false},  // cyan under black: lighter
    // With colours every background is set, black too.
    {"xterm-256color", 0x07, false},
    {"xterm-256color", 0x1F, false},
    {"linux", 0x00, false},
    {"ansi", 0x70, false},
};

INSTANTIATE_TEST_SUITE_P(Terminals, ClearedBlank, testing::ValuesIn(blank_cases));

struct style_case {
  terminal_style style;
  bool clears;
};

TEST(ClearedBlank, OnlyTheDefaultBackgroundWithoutReverseVideoClears) {
  const style_case cases[] = {
      {{-1, -1, false, false, false}, true},
      {{4, -1, true, true, false}, true},  // foreground, bold and blinking do not matter
      {{-1, 0, false, false, false}, false},
      {{-1, 4, false, false, false}, false},
      {{-1, -1, false, false, true}, false},
  };
  for (const style_case& c : cases)
    EXPECT_EQ(style_clears(c.style), c.clears)
        << "foreground " << int(c.style.foreground) << ", background " << int(c.style.background)
        << (c.style.reverse ? ", reverse" : "");
}

}  // namespace
