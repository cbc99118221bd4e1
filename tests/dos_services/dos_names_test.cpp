// Short-name rules and DOS wildcard matching.

#include "dos_names.h"

#include <gtest/gtest.h>

namespace {

TEST(DosNames, WhichHostNamesPassAsShortNames) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"A", true},
      {"DRIVER.ADD", true},
      {"driver.add", true},  // case does not matter: names are delivered upper case
      {"12345678.123", true},
      {"A-B_C~1.$$$", true},
      {"123456789", false},  // name part too long
      {"A.1234", false},     // extension too long
      {"A.B.C", false},      // a second dot
      {"A.", false},         // a dot without an extension
      {".profile", false},   // dot-files are hidden
      {".", false},
      {"..", false},
      {"", false},
      {"MY FILE.TXT", false},  // characters DOS forbids
      {"A+B.TXT", false},
      {"A,B", false},
      {"A;B", false},
      {"A=B", false},
      {"A[1]", false},
      {"A|B", false},
      {"A\"B", false},
      {"A:B", false},
      {"A<B>", false},
      {"A\\B", false},
      {"A?", false},
      {"A*", false},
      {"TAB\tX", false},  // control characters
      {"DEL\x7F", false},
      {"CAF\xC3\x89.TXT", false},  // UTF-8: nothing past ASCII
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_valid_short_name(c.name), c.valid) << '"' << c.name << '"';
}

TEST(DosNames, WildcardsMatchNameAndExtensionApart) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.ADD", "X.ADD", true},
      {"*.ADD", "x.add", true},  // case-insensitive
      {"*.ADD", "X.ADDX", false},
      {"*.ADD", "X.AD", false},
      {"*.ADD", "X", false},
      {"*.add", "LONGNAME.ADD", true},
      {"*.COM", "SOUNDRV.COM", true},
      {"*.*", "X", true},
      {"*.*", "X.Y", true},
      {"*", "X", true},  // '*' alone: names without an extension only
      {"*", "X.ADD", false},
      {"A*.ADV", "ABC.ADV", true},
      {"A*.ADV", "BA.ADV", false},
      {"A*B.ADV", "AXY.ADV", true},  // what follows '*' in its part is ignored
      {"?.ADD", "X.ADD", true},
      {"?.ADD", "XY.ADD", false},
      {"??.ADD", "X.ADD", true},  // '?' also matches the padding
      {"X.A?", "X.A", true},
      {"X.A?", "X.AB", true},
      {"X.A?", "X.ABC", false},
      {"DRIVER.ADV", "driver.adv", true},
      {"DRIVER.ADV", "DRIVERS.ADV", false},
      {"DRIVER", "DRIVER.ADV", false},
      {"X.*", "X", true},
      {"X.*", "X.TXT", true},
      {"X.*", "Y.TXT", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(matches_pattern(fcb_pattern(c.pattern), c.name), c.matches)
        << c.pattern << " against " << c.name;
}

TEST(DosNames, CaseRulesAreAsciiOnly) {
  EXPECT_TRUE(equal_ignoring_case("Driver.Add", "DRIVER.ADD"));
  EXPECT_FALSE(equal_ignoring_case("DRIVER.AD", "DRIVER.ADD"));
  EXPECT_FALSE(equal_ignoring_case("\xC3\xA9", "\xC3\x89"));  // é and É stay apart
  char upper[6];
  copy_upper_case("ab.cdefg", upper, sizeof upper);
  EXPECT_STREQ(upper, "AB.CD");  // cut to the field, always terminated
}

}  // namespace
