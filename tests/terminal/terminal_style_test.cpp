// Style changes as the terminal gets them: one SGR sequence with only what changes, each part as
// the entry's own string has it, and an empty parameter for the reset where the entry resets so.

#include <gtest/gtest.h>

#include <string>

#include "output_buffer.h"
#include "terminal_caps.h"
#include "terminal_profile.h"
#include "terminal_style.h"

namespace {

TEST(StyleChange, OneSequenceInTheEntrysOwnParameters) {
  struct change_case {
    const char* terminal_type;
    int from;  // a DOS attribute, -1: the terminal's style is not known
    uint8_t to;
    const char* expected;
  };
  const change_case cases[] = {
      // The frame's white on blue, then the list's black on grey: only the colours change.
      {"xterm-256color", 0x1F, 0x70, "\x1b[30;47m"},
      {"rxvt-unicode-256color", 0x1F, 0x70, "\x1b[38;5;0;48;5;7m"},
      // From a style not known: the reset, empty where the entry's own reset is ESC [ m.
      {"xterm-256color", -1, 0x1F, "\x1b[;97;44m"},
      {"rxvt-unicode-256color", -1, 0x1F, "\x1b[;38;5;15;48;5;4m"},
      {"linux", -1, 0x1F, "\x1b[;1;37;44m"},
      {"ansi", -1, 0x1F, "\x1b[0;1;37;44m"},
      // Bold must go: reset and what stays.
      {"linux", 0x1F, 0x17, "\x1b[;37;44m"},
      {"vt220", 0x1F, 0x07, "\x1b[m"},
  };
  for (const change_case& c : cases) {
    SCOPED_TRACE(std::string(c.terminal_type) + " from " + std::to_string(c.from));
    terminal_caps caps;
    if (!terminal_caps_load(&caps, c.terminal_type, -1)) GTEST_SKIP() << "no terminfo";
    terminal_profile profile;
    terminal_profile_init(&profile, caps, true, true);
    output_buffer out;
    output_init(&out, -1);
    const terminal_style from = style_of_attribute(profile, static_cast<uint8_t>(c.from));
    const bool left_sets = output_style_change(&out, profile, c.from >= 0 ? &from : nullptr,
                                               style_of_attribute(profile, c.to));
    EXPECT_EQ(std::string(out.bytes, static_cast<size_t>(out.length)), c.expected);
    EXPECT_FALSE(left_sets) << "a joined reset leaves the character sets alone";
  }
}

}  // namespace
