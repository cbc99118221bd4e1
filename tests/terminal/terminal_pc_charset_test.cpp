// The PC character set: which terminals paint in it, and how each code goes out there.

#include <gtest/gtest.h>

#include <string>

#include "console.h"
#include "output_buffer.h"
#include "pc_charset.h"
#include "screen_painter.h"
#include "terminal_caps.h"
#include "terminal_profile.h"

namespace {

struct code_case {
  int code;
  char byte;
  bool needs_set;
};

// The codes around every byte that the Linux console keeps acting on in the set, and the ends
// of each range: controls that show as glyphs there (the bell, tab and vertical tab among them),
// those that act (sent as their stand-ins), ASCII, DEL, the 8-bit CSI and its neighbours.
const code_case code_cases[] = {
    {0x00, ' ', false},   {0x01, '\x01', true}, {0x07, '\x07', true}, {0x08, 'o', false},
    {0x09, '\x09', true}, {0x0A, 'o', false},   {0x0B, '\x0B', true}, {0x0C, 'f', false},
    {0x0D, 'n', false},   {0x0E, 'n', false},   {0x0F, '*', false},   {0x10, '\x10', true},
    {0x1A, '\x1A', true}, {0x1B, '<', false},   {0x1C, '\x1C', true}, {0x1F, '\x1F', true},
    {0x20, ' ', false},   {0x41, 'A', false},   {0x7E, '~', false},   {0x7F, '\x7F', true},
    {0x80, '\x80', true}, {0x9A, '\x9A', true}, {0x9B, 'c', false},   {0x9C, '\x9C', true},
    {0xBA, '\xBA', true}, {0xC9, '\xC9', true}, {0xCD, '\xCD', true}, {0xFF, '\xFF', true},
};

TEST(PcCharset, EachCodeGoesOutAsItselfOrAsItsStandIn) {
  for (const code_case& c : code_cases) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.code);
    const pc_glyph glyph = pc_charset_glyph(static_cast<uint8_t>(c.code));
    EXPECT_EQ(glyph.byte, c.byte);
    EXPECT_EQ(glyph.needs_set, c.needs_set);
  }
}

TEST(PcCharset, NoCodeGoesOutAsAByteTheConsoleActsOn) {
  for (int code = 0; code < 256; ++code) {
    const unsigned char byte = static_cast<unsigned char>(pc_charset_glyph(uint8_t(code)).byte);
    EXPECT_TRUE(std::string("\x00\x08\x0A\x0C\x0D\x0E\x0F\x1B\x9B", 9).find(char(byte)) ==
                std::string::npos)
        << "code " << code;
  }
}

struct terminal_case {
  const char* terminal_type;
  bool utf8;
  bool pc_charset;
};

// The entries with smpch and rmpch paint in the set without UTF-8; UTF-8 already has every
// glyph, and the other entries keep the line-drawing set.
const terminal_case terminal_cases[] = {
    {"linux", false, true},
    {"ansi", false, true},
    {"linux", true, false},
    {"ansi", true, false},
    {"xterm-256color", false, false},
    {"vt100", false, false},
    {"screen-256color", false, false},
    {"rxvt-unicode-256color", false, false},
};

TEST(PcCharset, UsedWhereTheEntryHasItAndTheLocaleIsNotUtf8) {
  for (const terminal_case& c : terminal_cases) {
    SCOPED_TRACE(testing::Message() << c.terminal_type << (c.utf8 ? " UTF-8" : " C"));
    terminal_caps caps;
    if (!terminal_caps_load(&caps, c.terminal_type, -1)) {
      ADD_FAILURE() << "no terminfo entry";
      continue;
    }
    terminal_profile profile;
    terminal_profile_init(&profile, caps, c.utf8, true);
    EXPECT_EQ(profile.pc_charset, c.pc_charset);
    if (profile.pc_charset) {
      EXPECT_EQ(profile.line_drawing[int('q')], 0) << "no line drawing";
    }
  }
}

// On the Linux console without UTF-8: the double frame goes out as its own bytes in the set, the
// set is selected once, and a bell between paints and the end leave it first (the console
// shows BEL as a glyph in the set).
TEST(PcCharset, TheLinuxConsolePaintsDoubleFramesAndLeavesTheSet) {
  terminal_caps caps;
  ASSERT_TRUE(terminal_caps_load(&caps, "linux", -1)) << "no terminfo entry for linux";
  ASSERT_STREQ(caps.enter_pc_charset, "\x1b[11m");
  ASSERT_STREQ(caps.exit_pc_charset, "\x1b[10m");
  terminal_profile profile;
  terminal_profile_init(&profile, caps, false, true);
  output_buffer out;
  output_init(&out, -1);
  screen_painter painter;
  painter_init(&painter, &profile, &out, 25, 80);
  screen_cell cells[screen_cell_count];
  for (screen_cell& cell : cells)
    cell = {' ', 0x1F};
  const uint8_t frame[] = {0xC9, 0xCD, 0xBB, 0xBA, 0x1B, 0x9B};
  for (int c = 0; c < 6; ++c)
    cells[c] = {frame[c], 0x1F};
  painter_paint(&painter, cells, 1, 1, no_cursor);
  const std::string bytes(out.bytes, size_t(out.length));
  EXPECT_NE(bytes.find("\x1b[11m\xC9\xCD\xBB\xBA<c"), std::string::npos);
  const size_t selected = bytes.find("\x1b[11m");
  EXPECT_EQ(bytes.find("\x1b[11m", selected + 1), std::string::npos) << "selected once";
  EXPECT_EQ(bytes.find('\x0E'), std::string::npos) << "no line-drawing set";

  out.length = 0;
  painter_leave_character_sets(&painter);
  EXPECT_EQ(std::string(out.bytes, size_t(out.length)), "\x1b[10m");
  output_buffer exit_bytes;
  output_init(&exit_bytes, -1);
  painter_output_exit(&painter, &exit_bytes);
  EXPECT_EQ(std::string(exit_bytes.bytes, size_t(exit_bytes.length)).find("\x1b[10m"),
            std::string::npos)
      << "already left";
  painter_paint(&painter, cells, 1, 1, no_cursor);
  cells[7] = {0xBA, 0x1F};
  out.length = 0;
  painter_paint(&painter, cells, 1, 1, no_cursor);
  EXPECT_NE(std::string(out.bytes, size_t(out.length)).find("\x1b[11m\xBA"), std::string::npos)
      << "selected again after leaving";
  output_init(&exit_bytes, -1);
  painter_output_exit(&painter, &exit_bytes);
  EXPECT_EQ(std::string(exit_bytes.bytes, size_t(exit_bytes.length)).rfind("\x1b[;10m", 0), 0u)
      << "the end leaves the set first, in one sequence with the attributes' reset";
}

}  // namespace
