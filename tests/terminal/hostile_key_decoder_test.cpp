// The key decoder on sequences that no terminal sends, some longer than any key's: the answer
// must not depend on how the bytes arrive, whether all at once or one read at a time.

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "key_decoder.h"

namespace {

struct answer {
  key_decode_status status;
  int key, length;
  bool string_goes_on;
  bool operator==(const answer&) const = default;
};

// decode_key, or inside a string decode_string_rest.
answer decode(const std::string& bytes, size_t length, bool more_may_follow,
              bool in_string = false) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const int count = static_cast<int>(length);
  const key_decode_result result = in_string
                                       ? decode_string_rest(data, count, more_may_follow, true)
                                       : decode_key(data, count, more_may_follow, true);
  return {result.status, result.status == key_decoded ? result.key : 0, result.length,
          result.string_goes_on};
}

std::string printable(const std::string& bytes) {
  std::string out;
  for (unsigned char byte : bytes)
    out += byte == 0x1B ? std::string("ESC ") : std::string(1, static_cast<char>(byte));
  return out;
}

TEST(HostileKeyDecoder, AnswerDoesNotDependOnHowTheBytesArrive) {
  const std::string digits(30, '6');
  const std::string cases[] = {
      "\x1bO" + digits + "T",                // a final byte just past the longest sequence
      "\x1bO" + digits + "6T",               // and one byte further
      "\x1bO" + std::string(29, '2') + "P",  // the longest that still ends in a final byte
      "\x1b[" + digits + "~",
      "\x1b[1;" + std::string(40, ';') + "A",
      "\x1b[M\x1b[A",  // a mouse report takes the next three bytes whatever they are
      "\x1b]" + std::string(400, 'x') + "\x07",    // a string past the longest that is waited for
      "\x1b]" + std::string(252, 'x') + "\x1b\\",  // its terminator across that bound
      "\x1b]" + std::string(253, 'x') + "\x1b\\",
      "\x1bP0;" + std::string(100, 'x') + "\x1bq",     // an ESC that is no terminator
      "\x1b\xe2\x94\x82",                              // ESC with a character of three bytes
      "\x1b_" + std::string(253, 'x') + "\x1b\x1b\\",  // ESC ESC across a string's part
      "\x1b_" + std::string(252, 'x') + "\x1b\r\x1b[A",
  };
  for (const std::string& bytes : cases) {
    const answer whole = decode(bytes, bytes.size(), true);
    for (size_t prefix = 1; prefix <= bytes.size(); ++prefix) {
      const answer partial = decode(bytes, prefix, true);
      if (partial.status == key_incomplete) continue;
      EXPECT_EQ(partial, whole) << printable(bytes) << " after " << prefix << " bytes";
      break;
    }
  }
}

// The rest of a long string, as it comes after the part that was dropped.
TEST(HostileKeyDecoder, AStringsRestDoesNotDependOnHowTheBytesArrive) {
  const std::string cases[] = {
      std::string(400, 'x') + "\x07",
      std::string(255, 'x') + "\x1b\\",  // its terminator across a part's end
      std::string(254, 'x') + "\x1b\\",
      "\x1b\\q",
      "\x1b\x1b\x1b\\",
      "\x1b[A",  // an ESC that ends it: from there on, a key
      "\x1b\r\x1bOP",
      "\x1bP" + std::string(300, 'x'),
  };
  for (const std::string& bytes : cases) {
    const answer whole = decode(bytes, bytes.size(), true, true);
    for (size_t prefix = 1; prefix <= bytes.size(); ++prefix) {
      const answer partial = decode(bytes, prefix, true, true);
      if (partial.status == key_incomplete) continue;
      EXPECT_EQ(partial, whole) << printable(bytes) << " after " << prefix << " bytes";
      EXPECT_GE(partial.length, 1) << printable(bytes);
      break;
    }
  }
}

}  // namespace
