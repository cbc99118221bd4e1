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
  bool operator==(const answer&) const = default;
};

answer decode(const std::string& bytes, size_t length, bool more_may_follow) {
  const key_decode_result result = decode_key(reinterpret_cast<const uint8_t*>(bytes.data()),
                                              static_cast<int>(length), more_may_follow, true);
  return {result.status, result.status == key_decoded ? result.key : 0, result.length};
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
      "\x1bP0;" + std::string(100, 'x') + "\x1bq",  // an ESC that is no terminator
      "\x1b\xe2\x94\x82",                           // ESC with a character of three bytes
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

}  // namespace
