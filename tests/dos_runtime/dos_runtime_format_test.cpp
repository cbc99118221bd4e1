// The DOS runtime's formatter: a table of conversions in its subset compared with the host's
// snprintf, then what it does outside the subset, truncation and size 0.

#include <gtest/gtest.h>

#include <limits.h>
#include <stdarg.h>
#include <stdio.h>

#include <string>

#include "format_text.h"

namespace {

// Gives format_text, which takes a va_list, the call shape of snprintf, so one argument list can
// go to both. The format attribute has the compiler check each call's arguments against its
// format; tests with deliberately odd formats must silence that check.
__attribute__((format(printf, 3, 4))) int ours(char* output, size_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = format_text(output, size, format, arguments);
  va_end(arguments);
  return length;
}

// Formats with both and compares text and length.
#define EXPECT_AS_HOST(...)                                           \
  do {                                                                \
    char host[200], mine[200];                                        \
    const int host_length = snprintf(host, sizeof host, __VA_ARGS__); \
    const int my_length = ours(mine, sizeof mine, __VA_ARGS__);       \
    EXPECT_STREQ(mine, host) << "format: " << #__VA_ARGS__;           \
    EXPECT_EQ(my_length, host_length) << "format: " << #__VA_ARGS__;  \
  } while (0)

TEST(FormatText, StringsAndCharactersAsTheHostWritesThem) {
  EXPECT_AS_HOST("plain text, no conversions");
  EXPECT_AS_HOST("%s", "");
  EXPECT_AS_HOST("%s>NUL\n", "SBLASTER.COM");
  EXPECT_AS_HOST("[%8s] [%-8s] [%2s]", "abc", "abc", "abc");
  // Precision cuts the string before width pads it: "%6.2s" of "abcd" gives four spaces and "ab".
  EXPECT_AS_HOST("[%.2s] [%.0s] [%.9s] [%6.2s] [%-6.2s]", "abcd", "abcd", "abcd", "abcd", "abcd");
  EXPECT_AS_HOST("[%c] [%3c] [%-3c] [%c]", 'x', 'y', 'z', '\xDB');
  EXPECT_AS_HOST("100%% of %s%%", "it");
}

TEST(FormatText, NumbersAsTheHostWritesThem) {
  // INT_MIN has no positive counterpart in int, so a formatter that simply negates a negative
  // value would overflow here.
  EXPECT_AS_HOST("%d %d %d %i %i", 0, 7, -7, INT_MAX, INT_MIN);
  EXPECT_AS_HOST("%u %u %x %X %x", 0u, UINT_MAX, 0xBEEFu, 0xBEEFu, UINT_MAX);
  // The sign counts towards the width and stands before the zeros: -42 with "%06d" gives "-00042".
  EXPECT_AS_HOST("[%6d] [%-6d] [%06d] [%06d] [%1d]", 42, 42, 42, -42, -42);
  // A zero value with precision 0 has no digits at all, so "[%.0d]" gives "[]" and "[%5.0d]" five
  // spaces, while "%.1d" still writes "0".
  EXPECT_AS_HOST("[%.3d] [%.3d] [%.0d] [%5.0d] [%.0x] [%.1d]", 7, -7, 0, 0, 0u, 0);
  EXPECT_AS_HOST("[%-8.3d] [%8.3x] [%08X]", -5, 0xAu, 0xABCu);
  EXPECT_AS_HOST("%ld %ld %ld %lu %lx %lX %li", 0L, LONG_MAX, LONG_MIN, ULONG_MAX, ULONG_MAX,
                 0x1234ABCDL, -1L);
  EXPECT_AS_HOST("[%12ld] [%-12lu] [%012lx]", -123456L, 654321UL, 0xFACEUL);
}

// '-' wins over '0', and a precision turns '0' off, as C says.
TEST(FormatText, FlagsThatGiveWayAsTheHostLetsThem) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  // Expected here: "42" and "ab" each followed by four spaces, then "-005" and "00a" padded on the
  // left with spaces to 8.
  EXPECT_AS_HOST("[%-06d] [%-06s] [%08.3d] [%08.3x]", 42, "ab", -5, 0xAu);
#pragma GCC diagnostic pop
}

// Passes exactly one argument, so a format may consume no more than that.
std::string formatted(const char* format, const char* argument) {
  char text[100];
  ours(text, sizeof text, format, argument);
  return text;
}

// The conversions beyond the subset are written as they stand and take no argument.
TEST(FormatText, OtherConversionsAreCopiedAndTakeNoArgument) {
  struct case_row {
    const char* format;
    const char* expected;
  };
  // The "%s" after each copied conversion is the probe: had "%f" or "%*d" taken an argument, "x"
  // would no longer reach it.
  const case_row rows[] = {
      {"%f|%s", "%f|x"},
      {"%+d|%s", "%+d|x"},
      {"% d|%s", "% d|x"},
      {"%#x|%s", "%#x|x"},
      {"%hd|%s", "%hd|x"},
      {"%lld|%s", "%lld|x"},
      {"%ls|%s", "%ls|x"},
      {"%*d|%s", "%*d|x"},
      {"%5.2f|%s", "%5.2f|x"},
      {"%5%|%s", "%5%|x"},
      {"%p|%s", "%p|x"},
      {"%s|%q", "x|%q"},
      {"%s, ends in %", "x, ends in %"},
  };
  for (const case_row& row : rows) {
    // The formats are wrong on purpose; only the first argument may be taken.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    EXPECT_EQ(formatted(row.format, "x"), row.expected) << "format: " << row.format;
#pragma GCC diagnostic pop
  }
}

// C leaves "%s" with a null pointer undefined, so the expected text is spelled out instead of
// taken from the host.
TEST(FormatText, ANullStringIsWrittenAsNull) {
  const char* volatile no_text = nullptr;  // hidden from the compiler's own format check
  EXPECT_EQ(formatted("[%s]", no_text), "[(null)]");
}

TEST(FormatText, TruncatesToTheSizeAndReturnsTheWholeLength) {
  const std::string whole = "driver SB16.COM at 220";
  // The whole text has 22 characters, so the sizes run from 1, room for the terminator alone, to
  // 24. Size 10 keeps 9 characters, puts the terminator at index 9 and must leave index 10 as '#'.
  for (size_t size = 1; size <= whole.size() + 2; ++size) {
    SCOPED_TRACE(size);
    char text[40];
    memset(text, '#', sizeof text);
    const int length = ours(text, size, "driver %s at %x", "SB16.COM", 0x220u);
    EXPECT_EQ(length, int(whole.size()));
    const size_t kept = std::min(size - 1, whole.size());
    EXPECT_EQ(std::string(text), whole.substr(0, kept));
    EXPECT_EQ(text[kept + 1], '#') << "wrote past the terminator";
  }
}

TEST(FormatText, Size0WritesNothing) {
  // The length is still counted without a buffer: 4 for "text", 5 for " and ", 6 for "-12345".
  EXPECT_EQ(ours(nullptr, 0, "%s and %d", "text", -12345), 15);
  char text[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(ours(text, 0, "%s", "abc"), 3);
  EXPECT_EQ(std::string(text, 4), "####");
}

}  // namespace
