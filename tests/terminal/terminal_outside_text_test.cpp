// Outside text as the programs show it: nothing in it can act on a terminal or forge a line.

#include <gtest/gtest.h>

#include <string>

#include "outside_text.h"

namespace {

struct escape_case {
  std::string text, shown;
};

TEST(OutsideText, ControlBytesAndBytesBeyondAsciiAreEscaped) {
  const escape_case cases[] = {
      {"xterm-256color", "xterm-256color"},
      {"", ""},
      {"\x1b]2;title\x07", "\\x1b]2;title\\x07"},
      {"one\ntwo\rthree\tfour", "one\\ntwo\\rthree\\tfour"},
      {"back\\slash", "back\\\\slash"},
      {std::string("nul\0", 4) + "after", "nul"},  // a C string ends at its zero byte
      {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
      {"\x9b"
       "31m",
       "\\x9b31m"},  // an 8-bit CSI
      {"\xc3\xa9t\xc3\xa9", "\\xc3\\xa9t\\xc3\\xa9"},
      {" ~", " ~"},
  };
  for (const escape_case& c : cases) {
    char shown[64];
    escape_outside_text(shown, sizeof shown, c.text.c_str());
    EXPECT_EQ(shown, c.shown) << testing::PrintToString(c.text);
  }
}

TEST(OutsideText, ATooSmallBufferEndsBeforeAnEscapeThatDoesNotFit) {
  const struct {
    size_t size;
    const char* shown;
  } cases[] = {{1, ""}, {3, "ab"}, {4, "ab"}, {6, "ab"}, {7, "ab\\x1b"}, {8, "ab\\x1bc"}};
  for (const auto& c : cases) {
    char shown[16];
    escape_outside_text(shown, c.size,
                        "ab\x1b"
                        "cd");
    EXPECT_EQ(std::string(shown), c.shown) << "size " << c.size;
  }
}

}  // namespace
