// The code page 437 glyph table and its stand-ins for terminals without Unicode.

#include <gtest/gtest.h>
#include <locale.h>
#include <wchar.h>

#include <set>

#include "cp437_unicode.h"

namespace {

// Checks the code page 437 conversions against a hand-written sample and against each other. The
// sample pins single glyphs, and the loops over the codes then use cp437_to_unicode as the
// reference for the UTF-8 form and the way back from Unicode. The line-drawing letters are checked
// apart, first by range and then by exact corners and lines.
struct known_glyph {
  int code;
  uint32_t unicode;
  char ascii;
};

// Samples from every region of the chart: control glyphs, ASCII, letters, lines, blocks, maths.
const known_glyph known_glyphs[] = {
    {0x00, 0x0020, ' '}, {0x01, 0x263A, 'o'}, {0x03, 0x2665, '*'}, {0x07, 0x2022, '*'},
    {0x0A, 0x25D9, 'o'}, {0x0D, 0x266A, 'n'}, {0x10, 0x25BA, '>'}, {0x18, 0x2191, '^'},
    {0x1B, 0x2190, '<'}, {0x1F, 0x25BC, 'v'}, {0x20, 0x0020, ' '}, {0x41, 0x0041, 'A'},
    {0x7E, 0x007E, '~'}, {0x7F, 0x2302, '^'}, {0x80, 0x00C7, 'C'}, {0x9B, 0x00A2, 'c'},
    {0x9E, 0x20A7, 'P'}, {0xB0, 0x2591, '#'}, {0xB3, 0x2502, '|'}, {0xBA, 0x2551, '|'},
    {0xBB, 0x2557, '+'}, {0xC4, 0x2500, '-'}, {0xC9, 0x2554, '+'}, {0xCD, 0x2550, '-'},
    {0xDA, 0x250C, '+'}, {0xDB, 0x2588, '#'}, {0xE1, 0x00DF, 'B'}, {0xE3, 0x03C0, 'p'},
    {0xF8, 0x00B0, 'o'}, {0xFE, 0x25A0, '#'}, {0xFF, 0x00A0, ' '},
};

TEST(Cp437, KnownGlyphsAndTheirStandIns) {
  for (const known_glyph& glyph : known_glyphs) {
    SCOPED_TRACE(testing::Message() << "code " << std::hex << glyph.code);
    EXPECT_EQ(cp437_to_unicode[glyph.code], glyph.unicode);
    EXPECT_EQ(cp437_ascii_fallback(static_cast<uint8_t>(glyph.code)), glyph.ascii);
  }
}

TEST(Cp437, EveryCodeIsOneVisibleCharacterCell) {
  // wcwidth answers by the LC_CTYPE locale, and in the "C" locale a program starts with it need
  // not know characters beyond ASCII.
  ASSERT_TRUE(setlocale(LC_CTYPE, "C.UTF-8")) << "the C.UTF-8 locale is needed";
  std::set<uint32_t> seen;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(testing::Message() << "code " << code);
    const uint32_t point = cp437_to_unicode[code];
    EXPECT_FALSE(point < 0x20 || (point >= 0x7F && point < 0xA0)) << "a control character";
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(point)), 1);
    // Code 0 is a blank like code 0x20, both U+0020, so it would count as a duplicate.
    if (code != 0) {
      EXPECT_TRUE(seen.insert(point).second) << "shared with another code";
    }
    const char fallback = cp437_ascii_fallback(static_cast<uint8_t>(code));
    EXPECT_TRUE(fallback >= 0x20 && fallback < 0x7F);
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  setlocale(LC_CTYPE, "C");
}

TEST(Cp437, Utf8FormsDecodeBackToTheCode) {
  for (int code = 0; code < 256; ++code) {
    char bytes[3];
    const int length = cp437_to_utf8(static_cast<uint8_t>(code), bytes);
    ASSERT_TRUE(length >= 1 && length <= 3);
    uint32_t point = static_cast<unsigned char>(bytes[0]);
    if (length == 2) point = ((point & 0x1F) << 6) | (bytes[1] & 0x3F);
    // The masks also remove the sign extension of char. Code 0xC9 is E2 95 94: 0x2000 + 0x540 +
    // 0x14 = 0x2554.
    if (length == 3) point = ((point & 0x0F) << 12) | ((bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F);
    EXPECT_EQ(point, cp437_to_unicode[code]) << "code " << code;
  }
}

TEST(Cp437, UnicodeFindsTheCodeButNeverAControlCode) {
  for (int code = 0x20; code < 256; ++code) {
    // The house at 0x7F is expected to give -1, as checked below.
    if (code != 0x7F) {
      EXPECT_EQ(cp437_from_unicode(cp437_to_unicode[code]), code) << code;
    }
  }
  EXPECT_EQ(cp437_from_unicode(0x263A), -1);  // the face is code 1, Ctrl-A as a key
  EXPECT_EQ(cp437_from_unicode(0x2302), -1);  // the house is code 127
  EXPECT_EQ(cp437_from_unicode(0x20AC), -1);  // the euro sign is not in the code page
  // A line feed is no glyph: code 10 shows U+25D9, and the control character itself finds nothing.
  EXPECT_EQ(cp437_from_unicode(0x0A), -1);
}

TEST(Cp437, EveryBoxCharacterHasALineDrawingLetter) {
  const std::string vt100_letters = "jklmnqtuvwx";
  // The box characters are contiguous from 0xB3 to 0xDA. Double and mixed lines have no letters of
  // their own and share those of the single ones, as 0xC9 and 0xDA share 'l'.
  for (int code = 0xB3; code <= 0xDA; ++code) {
    const char letter = cp437_line_drawing_letter(static_cast<uint8_t>(code));
    EXPECT_NE(vt100_letters.find(letter), std::string::npos) << "code " << std::hex << code;
  }
  const struct {
    int code;
    char letter;
  } corners[] = {{0xC9, 'l'}, {0xBB, 'k'}, {0xC8, 'm'}, {0xBC, 'j'}, {0xCD, 'q'}, {0xBA, 'x'},
                 {0xDA, 'l'}, {0xBF, 'k'}, {0xC0, 'm'}, {0xD9, 'j'}, {0xC4, 'q'}, {0xB3, 'x'},
                 {0xC5, 'n'}, {0xC3, 't'}, {0xB4, 'u'}, {0xC1, 'v'}, {0xC2, 'w'}, {0x41, 0}};
  // The last entry, 'A', expects 0: a character that is no line has no letter.
  for (const auto& corner : corners)
    EXPECT_EQ(cp437_line_drawing_letter(static_cast<uint8_t>(corner.code)), corner.letter)
        << "code " << std::hex << corner.code;
}

}  // namespace
