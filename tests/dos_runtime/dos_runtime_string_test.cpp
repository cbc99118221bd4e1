// The DOS runtime's byte and string functions, built for the host under their dos_ names and
// compared with the host's C library on tables of cases.

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

extern "C" {
// C linkage makes the linker match these by name alone, so a signature here that drifts from its
// definition still links and goes wrong only at run time.
void* dos_memcpy(void* destination, const void* source, size_t count);
void* dos_memmove(void* destination, const void* source, size_t count);
void* dos_memset(void* destination, int value, size_t count);
int dos_memcmp(const void* a, const void* b, size_t count);
size_t dos_strlen(const char* text);
size_t dos_strnlen(const char* text, size_t limit);
char* dos_strcpy(char* destination, const char* source);
char* dos_strncpy(char* destination, const char* source, size_t count);
char* dos_strncat(char* destination, const char* source, size_t count);
int dos_strcmp(const char* a, const char* b);
char* dos_strchr(const char* text, int character);
char* dos_strrchr(const char* text, int character);
char* dos_strtok(char* text, const char* delimiters);
}

namespace {

// Reduces a comparison to -1, 0 or 1: sign(-37) is 0 - 1 = -1. The C standard fixes only the sign
// of what strcmp and memcmp return, so two correct versions may differ in magnitude.
int sign(int value) {
  return (value > 0) - (value < 0);
}

// Texts with an empty one, repeats, and bytes above 127 (compared as unsigned).
const std::vector<std::string> texts = {"",         "A",       "AB",       "ABC",  "ABD",
                                        "SB16.ADD", "..X.Y.",  "\x80",     "\x7F", "\xFF\x01",
                                        "a.b.c.d",  "PCSPKR.", "TANDY.ADV"};

// Each text meets each text, itself included, so equality and both argument orders are covered.
TEST(DosStrings, LengthsAndComparisons) {
  for (const std::string& a : texts) {
    SCOPED_TRACE("\"" + a + "\"");
    EXPECT_EQ(dos_strlen(a.c_str()), strlen(a.c_str()));
    // The limits stop the count at once, inside the longer texts, and past the end of them all:
    // "SB16.ADD" gives 0, 1, 3 and then its full 8.
    for (size_t limit : {0, 1, 3, 100})
      EXPECT_EQ(dos_strnlen(a.c_str(), limit), strnlen(a.c_str(), limit));
    for (const std::string& b : texts) {
      EXPECT_EQ(sign(dos_strcmp(a.c_str(), b.c_str())), sign(strcmp(a.c_str(), b.c_str()))) << b;
      // One byte past the shorter text takes in its terminator, which c_str() guarantees: "AB"
      // against "ABC" compares 3 bytes, and 0 against 'C' decides.
      const size_t n = std::min(a.size(), b.size()) + 1;
      EXPECT_EQ(sign(dos_memcmp(a.c_str(), b.c_str(), n)), sign(memcmp(a.c_str(), b.c_str(), n)))
          << b;
    }
    EXPECT_EQ(dos_memcmp(a.c_str(), "zzz", 0), 0);
  }
}

TEST(DosStrings, Searches) {
  for (const std::string& text : texts) {
    const char* t = text.c_str();
    // Searching for 0 must find the terminator. 0x80 and 0xFF match only if the argument is
    // converted to char first, because where char is signed the text's byte reads as -128, not
    // 128. 'q' is in no text, so it must give null.
    const int characters[] = {'.', 'A', 'D', 0, 0x80, 0xFF, 'q'};
    for (const int character : characters) {
      SCOPED_TRACE("\"" + text + "\" for " + std::to_string(character));
      // These compare addresses, not text: both functions search the same buffer, so they must
      // stop at the same byte or both give null.
      EXPECT_EQ(dos_strchr(t, character), strchr(t, character));
      EXPECT_EQ(dos_strrchr(t, character), strrchr(t, character));
    }
  }
}

TEST(DosStrings, CopiesFillTheSameBytes) {
  for (const std::string& text : texts) {
    // The longest text has 9 characters, so 12 makes strncpy pad with zeros, while 1 and 3 cut
    // most texts short without a terminator.
    for (size_t count : {0, 1, 3, 12}) {
      SCOPED_TRACE("\"" + text + "\" count " + std::to_string(count));
      char mine[32], host[32];
      // With the same filler in both buffers, comparing all 32 bytes also catches a write past the
      // count or a missing zero of the padding.
      memset(mine, '#', sizeof mine);
      memset(host, '#', sizeof host);
      dos_strncpy(mine, text.c_str(), count);
      strncpy(host, text.c_str(), count);
      EXPECT_EQ(memcmp(mine, host, sizeof mine), 0) << "strncpy";

      memset(mine, '#', sizeof mine);
      memset(host, '#', sizeof host);
      // The prefix puts the append at offset 3. strncat adds a terminator after the bytes it
      // takes, so at most 3 + 9 + 1 = 13 bytes are used here.
      strcpy(mine, "C:\\");
      strcpy(host, "C:\\");
      EXPECT_EQ(dos_strncat(mine, text.c_str(), count), mine);
      strncat(host, text.c_str(), count);
      EXPECT_EQ(memcmp(mine, host, sizeof mine), 0) << "strncat";

      memset(mine, '#', sizeof mine);
      EXPECT_EQ(dos_strcpy(mine, text.c_str()), mine);
      EXPECT_STREQ(mine, text.c_str());
      // strcpy writes size + 1 bytes, so the byte at index size + 1 must still be the filler.
      EXPECT_EQ(mine[text.size() + 1], '#');
    }
  }
}

TEST(DosMemory, CopyFillAndOverlappingMoves) {
  char bytes[16];
  EXPECT_EQ(dos_memset(bytes, 0x1AB, sizeof bytes), bytes);  // the value is taken as a byte
  EXPECT_EQ(std::string(bytes, sizeof bytes), std::string(16, '\xAB'));
  EXPECT_EQ(dos_memcpy(bytes, "0123456789", 10), bytes);
  // The eleventh byte is still the fill value: memcpy stopped at 10 and did not carry the
  // literal's terminator over.
  EXPECT_EQ(std::string(bytes, 11), "0123456789\xAB");
  // The source is bytes 4 to 11. A shift of 3 writes 7 to 14, which is right only when copied from
  // the end; -3 writes 1 to 8, which needs a copy from the start. Both stay within the 16 bytes.
  for (const int shift : {-3, -1, 0, 1, 3}) {
    SCOPED_TRACE(shift);
    char mine[16], host[16];
    memcpy(mine, "0123456789ABCDEF", 16);
    memcpy(host, mine, 16);
    EXPECT_EQ(dos_memmove(mine + 4 + shift, mine + 4, 8), mine + 4 + shift);
    memmove(host + 4 + shift, host + 4, 8);
    EXPECT_EQ(std::string(mine, 16), std::string(host, 16));
  }
}

// Collects the pieces through either splitter. The first call passes the text and later ones null,
// since the splitter remembers its place between calls, so one text must be finished before the
// next begins. The text is written to and must be modifiable.
std::vector<std::string> tokens(char* text, const char* delimiters,
                                char* (*split)(char*, const char*)) {
  std::vector<std::string> found;
  for (char* token = split(text, delimiters); token != nullptr; token = split(nullptr, delimiters))
    found.emplace_back(token);
  return found;
}

TEST(DosStrings, StrtokSplitsAsTheHostDoes) {
  const char* delimiter_sets[] = {".", ". ", ""};
  for (const std::string& text : texts) {
    for (const char* delimiters : delimiter_sets) {
      SCOPED_TRACE("\"" + text + "\" by \"" + delimiters + "\"");
      std::string mine = text, host = text;
      EXPECT_EQ(tokens(mine.data(), delimiters, dos_strtok),
                tokens(host.data(), delimiters, strtok));
      // Splitting puts a zero over the delimiter that ends a token. std::string compares by
      // length, so the zeros inside and everything after them count too.
      EXPECT_EQ(mine, host) << "the delimiters written over";
      // Once the text is used up, later calls keep answering null.
      EXPECT_EQ(dos_strtok(nullptr, delimiters), nullptr);
    }
  }
}

}  // namespace
