// Text-mode streams: reads drop CR and end at Ctrl-Z, writes turn LF into CR LF, seeks are byte
// offsets that clear the end of file, and close reports every failed write.

#include "text_stream.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "dos_fixture.h"
#include "dos_services.h"

namespace {

using TextStream = DosDirectory;

// Returns only whole items: the final substr cuts off whatever a partly filled last item left in
// the buffer. A failed open is reported with EXPECT because the ASSERT macros need a function that
// returns void.
std::string read_text(const std::string& bytes, size_t item_size, size_t count) {
  put_file("IN.TXT", bytes);
  text_file* file = text_open("IN.TXT", "r");
  EXPECT_NE(file, nullptr);
  std::string got(item_size * count, '\0');
  const size_t items = text_read(got.data(), item_size, count, file);
  text_close(file);
  return got.substr(0, items * item_size);
}

TEST_F(TextStream, ReadsDropCarriageReturnsAndEndAtCtrlZ) {
  const std::string long_line(39, 'd');
  const struct {
    std::string bytes;
    std::string text;  // the first 40 bytes of text
  } cases[] = {
      {"Sound card\r\n", "Sound card\n"},
      {"Sound card\n", "Sound card\n"},
      {"a\rb\r\r\nc", "ab\nc"},
      {"before\x1a"
       "after",
       "before"},
      {"\x1a", ""},
      {"", ""},
      {"cr before z\r\x1a\r\n", "cr before z"},
      {long_line + "\r\n" + "next", long_line + "\n"},
      {std::string("\r").append(45, 'x'), std::string(40, 'x')},
      {"lone\r", "lone"},
      {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
  };
  // The 39-letter line shows that a dropped CR takes no room: 39 letters and the LF fill the 40
  // bytes exactly. In the same way a CR before 45 x's still yields 40 of them.
  for (const auto& c : cases) {
    put_file("IN.TXT", c.bytes);
    text_file* file = text_open("IN.TXT", "r");
    ASSERT_NE(file, nullptr);
    char text[40];
    const size_t got = text_read(text, 1, sizeof text, file);
    EXPECT_EQ(std::string(text, got), c.text) << testing::PrintToString(c.bytes);
    // A full buffer does not mean the end was reached, as "next" is still unread in the long-line
    // case, so only a short read is tried again.
    if (got < sizeof text) {
      EXPECT_EQ(text_read(text, 1, sizeof text, file), 0u) << "past the end stays at the end";
    }
    EXPECT_EQ(text_close(file), 0);
  }
}

TEST_F(TextStream, FortyByteReadsAcrossCarriageReturnsAndBufferEdges) {
  // Lines long enough that CR LF pairs fall on every buffer boundary sooner or later.
  std::string bytes, text;
  for (int line = 0; line < 300; ++line) {
    // Lengths run from 0 to 52 and letters repeat every 26 lines, so a lost or repeated piece
    // changes the text. The file comes to 8085 bytes, of which 300 are dropped CRs.
    const std::string body(static_cast<size_t>(line % 53), static_cast<char>('A' + line % 26));
    bytes += body + "\r\n";
    text += body + "\n";
  }
  put_file("BIG.TXT", bytes);
  text_file* file = text_open("BIG.TXT", "r");
  ASSERT_NE(file, nullptr);
  std::string got;
  char chunk[40];
  size_t n;
  while ((n = text_read(chunk, 1, sizeof chunk, file)) > 0)
    got.append(chunk, n);
  EXPECT_EQ(got, text);
  text_close(file);
}

TEST_F(TextStream, OnlyWholeItemsCountButPartOnesAreStored) {
  EXPECT_EQ(read_text("KARNEF", 6, 1), "KARNEF");
  put_file("IN.TXT", "KARNE");
  text_file* file = text_open("IN.TXT", "r");
  ASSERT_NE(file, nullptr);
  char field[6] = {};
  // Five bytes cannot complete a six-byte item, so the count is 0 although the bytes have reached
  // the field.
  EXPECT_EQ(text_read(field, 6, 1, file), 0u);
  EXPECT_EQ(std::string(field, 5), "KARNE");
  text_close(file);
  EXPECT_EQ(read_text("abcdefg", 3, 3), "abcdef");
}

TEST_F(TextStream, SeekIsAByteOffsetAndClearsTheEnd) {
  // Raw offsets: Ctrl-Z at 2 and 11, KARNEF from 3, "desc" from 12. The literal is split after the
  // second Ctrl-Z because the d would otherwise be read as another hex digit.
  put_file("DRV.COM", std::string("\xE9\r\x1a"
                                  "KARNEF\r\n\x1a"
                                  "desc\rription",
                                  24));
  text_file* file = text_open("DRV.COM", "r");
  ASSERT_NE(file, nullptr);
  char buffer[40] = {};
  EXPECT_EQ(text_read(buffer, 1, sizeof buffer, file), 1u) << "Ctrl-Z at offset 2";
  ASSERT_EQ(text_seek(file, 3), 0);
  ASSERT_EQ(text_read(buffer, 6, 1, file), 1u);
  EXPECT_EQ(std::string(buffer, 6), "KARNEF");
  EXPECT_EQ(text_read(buffer, 1, sizeof buffer, file), 1u) << "LF, then Ctrl-Z";
  EXPECT_EQ(buffer[0], '\n');
  // Offset 12 counts the CRs and Ctrl-Zs in the file, not the characters delivered so far.
  ASSERT_EQ(text_seek(file, 12), 0);
  const size_t got = text_read(buffer, 1, sizeof buffer, file);
  EXPECT_EQ(std::string(buffer, got), "description");
  // Seeking past the 24 bytes succeeds; it is the next read that finds nothing.
  ASSERT_EQ(text_seek(file, 100), 0);
  EXPECT_EQ(text_read(buffer, 1, 1, file), 0u);
  EXPECT_EQ(text_seek(file, -1), -1);
  EXPECT_EQ(text_close(file), 0);
}

TEST_F(TextStream, WritesTurnLineFeedsIntoCrLfAndCloseAddsNoCtrlZ) {
  // The older content is longer than the new, so bytes left over from it would show in the final
  // comparison.
  put_file("OUT.BAT", "an older and much longer batch file\r\n");
  text_file* file = text_open("OUT.BAT", "w");
  ASSERT_NE(file, nullptr);
  EXPECT_GE(text_puts("VELTRO 64>NUL\n", file), 0);
  // The result counts characters before translation: 11 for the first line and 6 for the second,
  // though 19 bytes go to the file.
  EXPECT_EQ(text_printf(file, "%s>NUL\n%s", "SB.COM", "PART2\n"), 17);
  // A CR already in the data is kept and the LF still gets its own, hence CR CR LF in the file.
  EXPECT_EQ(text_write("a\r\nb", 2, 2, file), 2u);
  EXPECT_EQ(text_close(file), 0);
  EXPECT_EQ(file_bytes("OUT.BAT"), "VELTRO 64>NUL\r\nSB.COM>NUL\r\nPART2\r\na\r\r\nb");
}

TEST_F(TextStream, LongWritesAreWholeAcrossTheBuffer) {
  text_file* file = text_open("LONG.TXT", "w");
  ASSERT_NE(file, nullptr);
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    const std::string line = std::to_string(i) + " line\n";
    // The count returned is the caller's, without the added CRs.
    ASSERT_EQ(text_write(line.data(), 1, line.size(), file), line.size());
    expected += std::to_string(i) + " line\r\n";
  }
  EXPECT_EQ(text_close(file), 0);
  EXPECT_EQ(file_bytes("LONG.TXT"), expected);
}

TEST_F(TextStream, CloseReportsFailedWritesAndAFailedClose) {
  text_file* full = text_open("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  text_puts("CLS\n", full);
  EXPECT_EQ(text_close(full), -1) << "a full disk";

  text_file* file = text_open("OUT.BAT", "w");
  ASSERT_NE(file, nullptr);
  text_puts("CLS\n", file);
  // Planned after text_puts has returned, so only a write made during text_close can meet it.
  plan_fault(dos_call::write, ENOSPC, 1);
  EXPECT_EQ(text_close(file), -1) << "a short write at close";

  file = text_open("OUT.BAT", "w");
  ASSERT_NE(file, nullptr);
  text_puts("CLS\n", file);
  plan_fault(dos_call::close, EACCES, 1);
  EXPECT_EQ(text_close(file), -1) << "the close itself";
  // The data was written before the close failed, so the file is complete even though the result
  // is -1.
  EXPECT_EQ(file_bytes("OUT.BAT"), "CLS\r\n");

  EXPECT_EQ(text_close(nullptr), -1);
  EXPECT_EQ(text_printf(nullptr, "x"), -1);
  EXPECT_EQ(text_puts("x", nullptr), -1);
}

TEST_F(TextStream, OpenFailures) {
  ASSERT_EQ(mkdir("DIR.ADD", 0755), 0);
  EXPECT_EQ(text_open("MISSING.ADD", "r"), nullptr);
  EXPECT_EQ(text_open("DIR.ADD", "r"), nullptr);
  EXPECT_EQ(text_open("DIR.ADD", "w"), nullptr);
  EXPECT_EQ(text_open("NEW.TXT", "a"), nullptr);
  EXPECT_EQ(text_open("NEW.TXT", "r+"), nullptr);
  // Neither refused mode may create the file on its way to failing.
  EXPECT_FALSE(exists_entry("NEW.TXT"));
  put_file("lower.add", "found");
  EXPECT_EQ(read_text("found", 1, 5), "found");
  text_file* file = text_open("LOWER.ADD", "r");
  EXPECT_NE(file, nullptr) << "found whatever its case";
  text_close(file);
}

TEST_F(TextStream, AnExhaustedPoolOpensNothing) {
  put_file("IN.TXT", "x");
  std::vector<text_file*> open;
  // The limit of 100 ends the loop even if the pool never runs out, and the size check below then
  // fails.
  for (text_file* file; (file = text_open("IN.TXT", "r")) != nullptr && open.size() < 100;)
    open.push_back(file);
  EXPECT_GE(open.size(), 1u);
  EXPECT_LT(open.size(), 100u);
  // Tried while the streams are still held, since a free one would let this open succeed.
  EXPECT_EQ(text_open("NEW.TXT", "w"), nullptr);
  EXPECT_FALSE(exists_entry("NEW.TXT")) << "created although no stream was free";
  for (text_file* file : open)
    EXPECT_EQ(text_close(file), 0);
  text_file* again = text_open("IN.TXT", "r");
  EXPECT_NE(again, nullptr) << "closed streams are free again";
  text_close(again);
}

}  // namespace
