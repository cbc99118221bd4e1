// The key decoder: the sequences of xterm, tmux, rxvt and the Linux console as DOS key codes.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "key_decoder.h"

namespace {

constexpr int ext = 256;  // an extended key: 256 + its scan code

// Decodes bytes as a whole input that ends there, the way the reader does once its wait ran out,
// in parts of at most the reader's buffer, going on with the rest of a string it is inside.
std::vector<int> decode_all(const std::string& bytes, bool utf8 = true) {
  std::vector<int> keys;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  int at = 0;
  bool in_string = false;
  const int length = static_cast<int>(bytes.size());
  while (at < length) {
    const int part = std::min(length - at, key_string_limit);
    const bool more = part < length - at;  // the rest of the input follows
    const key_decode_result result = in_string ? decode_string_rest(data + at, part, more, utf8)
                                               : decode_key(data + at, part, more, utf8);
    if (result.status == key_incomplete || result.length < 1) {
      ADD_FAILURE() << "no progress at byte " << at;
      break;
    }
    if (result.status == key_decoded) keys.push_back(result.key);
    in_string = result.string_goes_on;
    at += result.length;
  }
  return keys;
}

struct key_case {
  const char* terminal;
  std::string bytes;
  std::vector<int> keys;
};

// A run of more than four of the same byte shows as the byte and its count: x{300}.
std::ostream& operator<<(std::ostream& out, const key_case& c) {
  out << c.terminal << " \"";
  for (size_t at = 0; at < c.bytes.size();) {
    const unsigned char byte = c.bytes[at];
    const size_t run = std::min(c.bytes.find_first_not_of(char(byte), at), c.bytes.size()) - at;
    if (byte < 0x20 || byte >= 0x7F)
      out << "\\x" << std::hex << int(byte) << std::dec;
    else
      out << byte;
    if (run > 4) out << "{" << run << "}";
    at += run > 4 ? run : 1;
  }
  return out << "\"";
}

const key_case key_cases[] = {
    // xterm, cursor keys in normal and application mode
    {"xterm", "\x1b[A", {ext + 0x48}},
    {"xterm", "\x1b[B", {ext + 0x50}},
    {"xterm", "\x1b[C", {ext + 0x4D}},
    {"xterm", "\x1b[D", {ext + 0x4B}},
    {"xterm", "\x1b[H", {ext + 0x47}},
    {"xterm", "\x1b[F", {ext + 0x4F}},
    {"xterm", "\x1bOA", {ext + 0x48}},
    {"xterm", "\x1bOH", {ext + 0x47}},
    {"xterm", "\x1bOF", {ext + 0x4F}},
    {"xterm", "\x1b[2~", {ext + 0x52}},
    {"xterm", "\x1b[3~", {ext + 0x53}},
    {"xterm", "\x1b[5~", {ext + 0x49}},
    {"xterm", "\x1b[6~", {ext + 0x51}},
    {"xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext + 0x3B, ext + 0x3C, ext + 0x3D, ext + 0x3E}},
    {"xterm", "\x1b[15~\x1b[17~\x1b[18~", {ext + 0x3F, ext + 0x40, ext + 0x41}},
    {"xterm", "\x1b[19~\x1b[20~\x1b[21~", {ext + 0x42, ext + 0x43, ext + 0x44}},
    {"xterm", "\x1b[23~\x1b[24~", {ext + 0x85, ext + 0x86}},
    // xterm with modifiers: Shift, Alt, Ctrl as the PC keyboard reports them
    {"xterm", "\x1b[1;5A", {ext + 0x8D}},
    {"xterm", "\x1b[1;3B", {ext + 0xA0}},
    {"xterm", "\x1b[1;2C", {ext + 0x4D}},
    {"xterm", "\x1b[1;5D", {ext + 0x73}},
    {"xterm", "\x1b[5;5~", {ext + 0x84}},
    {"xterm", "\x1b[1;2P", {ext + 0x54}},
    {"xterm", "\x1b[15;5~", {ext + 0x62}},
    {"xterm", "\x1b[24;3~", {ext + 0x8C}},
    {"xterm", "\x1bO2Q", {ext + 0x55}},
    {"xterm", "\x1b[Z", {ext + 0x0F}},
    // tmux and screen
    {"tmux", "\x1b[1~\x1b[4~", {ext + 0x47, ext + 0x4F}},
    {"tmux", "\x1bOB\x1bOD", {ext + 0x50, ext + 0x4B}},
    // the Linux console
    {"linux",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {ext + 0x3B, ext + 0x3C, ext + 0x3D, ext + 0x3E, ext + 0x3F}},
    {"linux", "\x1b[1~\x1b[4~\x1b[17~", {ext + 0x47, ext + 0x4F, ext + 0x40}},
    // rxvt
    {"rxvt", "\x1b[11~\x1b[14~", {ext + 0x3B, ext + 0x3E}},
    {"rxvt", "\x1b[7~\x1b[8~", {ext + 0x47, ext + 0x4F}},
    {"rxvt", "\x1b[2^\x1b[a", {ext + 0x92, ext + 0x48}},
    // keypad in application mode
    {"xterm", "\x1bOM\x1bOk\x1bOp", {13, '+', '0'}},
    // characters and control keys
    {"any", "\r", {13}},
    {"any", "\n", {10}},
    {"any", "\x7f\b\t", {8, 8, 9}},
    {"any", "\x03", {3}},
    {"any", std::string(1, '\0'), {ext + 3}},
    {"any", "aZ ~", {'a', 'Z', ' ', '~'}},
    // ESC alone, twice, and Alt with a letter or digit
    {"any", "\x1b", {27}},
    {"any", "\x1b\x1b", {27, 27}},
    {"any", "\x1b\x03", {27, 3}},
    {"xterm",
     "\x1bx\x1b"
     "1",
     {ext + 0x2D, ext + 0x78}},
    {"xterm", "\x1bO", {ext + 0x18}},
    {"xterm", "\x1bP", {ext + 0x19}},
    // ESC with any other character forms no key: dropped whole, never read as ESC
    {"xterm", "\x1b.\x1b/\x1b;\x1b]\x1b[\x1b_\x1b^\x1b\\", {}},
    {"xterm", "\x1b.x", {'x'}},
    {"utf-8", "\x1b\xc3\xa9\x1b\xe2\x94\x82q", {'q'}},
    {"utf-8", "\x1b\xc3", {}},
    // UTF-8 typed characters as code page 437, the rest dropped
    {"utf-8", "\xc3\xa9", {0x82}},
    {"utf-8", "\xe2\x94\x82", {0xB3}},
    {"utf-8", "\xe2\x82\xac", {}},
    {"utf-8", "\xc3", {}},
    {"utf-8",
     "\xff"
     "a",
     {'a'}},
    // what terminals report besides keys: nothing, and never a bare ESC
    {"xterm", "\x1b[I\x1b[O", {}},
    {"xterm", "\x1b[12;40R", {}},
    {"xterm", "\x1b[?1;2c", {}},
    {"xterm", "\x1b[<0;10;20M", {}},
    {"xterm", "\x1b[M !!", {}},
    {"xterm", "\x1b[200~hi\x1b[201~", {'h', 'i'}},
    {"xterm", "\x1b[99~z", {'z'}},
    {"xterm", "\x1b[", {}},
    {"xterm", "\x1b[1;5", {}},
    {"linux", "\x1b[[", {}},
    // strings (OSC, DCS, APC, PM) to their terminator, BEL or ST
    {"xterm", "\x1b]11;rgb:0000/0000/0000\x07q", {'q'}},
    {"xterm", "\x1b]0;title\x1b\\q", {'q'}},
    {"xterm", "\x1bP1$r0m\x1b\\\x1bPq\x1b\\", {}},
    {"kitty", "\x1b_Gi=1;OK\x1b\\\r", {13}},
    {"xterm", "\x1b^private\x07\x1b", {27}},
    {"xterm", "\x1b]0;cut off\x1b[A", {ext + 0x48}},
    {"xterm", "\x1b]0;never ended", {}},
    // ... whatever their length: nothing in them is a key
    {"xterm", "\x1b]0;" + std::string(300, 'x') + "\r" + std::string(100, 'y') + "\x07q", {'q'}},
    {"kitty", "\x1b_G" + std::string(300, 'x') + "\x1b\x1b\x1b\\\r", {13}},
    {"xterm", "\x1bP" + std::string(5000, 'z') + "\x1b\\\x1b[B", {ext + 0x50}},
    {"xterm", "\x1b]0;" + std::string(253, 'x') + "\x1b\\q", {'q'}},  // ST across a part's end
    {"xterm", "\x1b]0;" + std::string(600, 'x') + "\x1b[A", {ext + 0x48}},
    {"xterm", "\x1b]" + std::string(1000, 'x'), {}},
    // an ESC before a control byte is no ESC key inside a string
    {"kitty", "\x1b_Gi=1\x1b\x1b\x1b\r;OK\x1b\\q", {'q'}},
};

class KeyDecoderTable : public testing::TestWithParam<key_case> {};

TEST_P(KeyDecoderTable, GivesTheKeys) {
  EXPECT_EQ(decode_all(GetParam().bytes), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyDecoderTable, testing::ValuesIn(key_cases));

TEST(KeyDecoder, HighBytesAreCharactersWithoutUtf8) {
  EXPECT_EQ(decode_all("\x82\xb3", false), (std::vector<int>{0x82, 0xB3}));
}

TEST(KeyDecoder, AsksForMoreWhileASequenceMayContinue) {
  const char* beginnings[] = {"\x1b",        "\x1b[",          "\x1b[1;5",    "\x1bO",
                              "\x1b[[",      "\xe2\x94",       "\x1bP",       "\x1b]0;ti",
                              "\x1b]0;\x1b", "\x1b_Gi=1;\x1b", "\x1b\xe2\x94"};
  for (const char* bytes : beginnings) {
    const key_decode_result result = decode_key(reinterpret_cast<const uint8_t*>(bytes),
                                                static_cast<int>(strlen(bytes)), true, true);
    EXPECT_EQ(result.status, key_incomplete) << "\\x1b" << bytes + 1;
  }
}

bool valid_key(int key) {
  return (key >= 1 && key <= 255) || (key > ext && key <= ext + 0xA3);
}

// Any byte string: progress on every call and only valid key codes, whether more may follow.
TEST(KeyDecoder, AnyBytesGiveOnlyValidKeys) {
  const std::string alphabet =
      "\x1b\x1b\x1b[[[O;;0123456789~^$@ABCDHFPQRSZMaz\x7f\x80\xc3\xe2\xff]]P_\\\x07";
  std::mt19937 random(437);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int length = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i)
      bytes += random() % 8 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (bool more : {false, true}) {
      for (int at = 0; at < length;) {
        const key_decode_result result = decode_key(data + at, length - at, more, round % 2);
        if (result.status == key_incomplete) {
          ASSERT_TRUE(more);
          ASSERT_LT(length - at, key_string_limit);
          break;
        }
        ASSERT_GE(result.length, 1);
        ASSERT_LE(result.length, length - at);
        if (result.status == key_decoded) {
          ASSERT_TRUE(valid_key(result.key)) << result.key;
        }
        at += result.length;
      }
    }
  }
}

}  // namespace
