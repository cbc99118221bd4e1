// The key reader on a pipe: how long a lone ESC waits for the rest of a sequence, as ESCDELAY
// sets it, the escape strings a terminal sends split over reads, and the idle hook that runs
// only before a wait.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "key_reader.h"

namespace {

using namespace std::chrono_literals;

constexpr int ext = 256;

TEST(EscapeWait, IsReadFromEscdelayAsNcursesReadsIt) {
  const struct {
    const char* escdelay;
    int wait_ms;
  } cases[] = {
      {nullptr, 25}, {"", 25},   {"0", 0},     {"250", 250}, {"0x40", 64},
      {"010", 8},    {"-5", 25}, {"10ms", 25}, {"fast", 25}, {"99999999999", 25},
  };
  for (const auto& c : cases)
    EXPECT_EQ(escape_wait_from(c.escdelay), c.wait_ms) << (c.escdelay ? c.escdelay : "unset");
}

using timed_parts = std::vector<std::pair<std::chrono::milliseconds, std::string>>;

// Writes each part into a pipe, its pause before it, and reads keys from the other end until
// the writer is done and all its bytes are used.
std::vector<int> keys_read(const timed_parts& parts, int escape_wait_ms) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  std::thread writer([&] {
    for (const auto& [pause, bytes] : parts) {
      std::this_thread::sleep_for(pause);
      if (write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) break;
    }
    close(ends[1]);
  });
  key_reader reader;
  key_reader_init(&reader, ends[0], true, escape_wait_ms);
  std::vector<int> keys;
  int key = 0;
  while (key_reader_next(&reader, -1, &key) == key_event_key)
    keys.push_back(key);
  writer.join();
  close(ends[0]);
  return keys;
}

TEST(KeyReader, AnArrowSplitByASlowLinkIsAnArrowWithinTheEscapeWait) {
  // As with ESCDELAY=1000: the arrow's bytes 50 ms apart still make the arrow.
  EXPECT_EQ(keys_read({{0ms, "\x1b"}, {50ms, "["}, {50ms, "A"}}, 1000),
            std::vector<int>{ext + 0x48});
}

TEST(KeyReader, AnEscapeAloneForLongerThanTheWaitIsTheEscapeKey) {
  // The rest comes 300 ms later: ESC was a key of its own, and "[A" after it two characters.
  EXPECT_EQ(keys_read({{0ms, "\x1b"}, {300ms, "[A"}}, 25), (std::vector<int>{27, '[', 'A'}));
}

TEST(KeyReader, AStringInManyReadsIsDroppedWhole) {
  const timed_parts reply = {
      {0ms, "\x1b]11;rgb:"}, {20ms, "ffff/ffff"}, {20ms, "/ffff\x1b"}, {20ms, "\\"}, {0ms, "\r"}};
  EXPECT_EQ(keys_read(reply, 25), std::vector<int>{13});
}

TEST(KeyReader, AStringOfAnyLengthIsDroppedWholeOverManyReads) {
  const std::string long_title = "\x1b]0;" + std::string(300, 'x');
  EXPECT_EQ(
      keys_read({{0ms, long_title}, {20ms, "\r" + std::string(300, 'y')}, {20ms, "\x07q"}}, 25),
      std::vector<int>{'q'});
  const std::string long_reply = "\x1b_G" + std::string(600, 'x');
  EXPECT_EQ(keys_read({{0ms, long_reply}, {20ms, "\x1b\x1b\x1b"}, {20ms, "\\\r"}}, 25),
            std::vector<int>{13});
}

TEST(KeyReader, AStringWhoseBytesStopHasEnded) {
  // Its bytes stop for longer than the wait for the rest of a sequence: what follows is keys.
  EXPECT_EQ(keys_read({{0ms, "\x1b]0;" + std::string(300, 'x')}, {400ms, "\r"}}, 25),
            std::vector<int>{13});
}

// The idle hook of the test below: counts its calls, and types a key when a test asks for one.
int idle_calls = 0;
int idle_types_into = -1;
void count_idle() {
  ++idle_calls;
  if (idle_types_into >= 0 && write(idle_types_into, "q", 1) != 1) ADD_FAILURE();
}

TEST(KeyReader, CallsTheIdleHookOnlyWhenNoKeyIsWaiting) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string ahead;
  for (int i = 0; i < 39; ++i)
    ahead += "\x1b[B";
  ahead += "\x1b]0;a title\x07x";  // a string among the keys waits for nothing either
  ASSERT_EQ(write(ends[1], ahead.data(), ahead.size()), ssize_t(ahead.size()));
  key_reader reader;
  key_reader_init(&reader, ends[0], true, 25);
  reader.idle = count_idle;
  idle_calls = 0;
  idle_types_into = ends[1];
  int key = 0;
  for (int i = 0; i < 39; ++i) {
    ASSERT_EQ(key_reader_next(&reader, -1, &key), key_event_key);
    EXPECT_EQ(key, ext + 0x50);
  }
  ASSERT_EQ(key_reader_next(&reader, -1, &key), key_event_key);
  EXPECT_EQ(key, 'x');
  EXPECT_EQ(idle_calls, 0) << "keys typed ahead: no wait, so no idle hook";
  // Nothing waits now: the hook runs before the wait, and what it types is the next key.
  ASSERT_EQ(key_reader_next(&reader, -1, &key), key_event_key);
  EXPECT_EQ(key, 'q');
  EXPECT_EQ(idle_calls, 1);
  // A lone ESC waits for the rest of a sequence: the hook runs before that wait too.
  idle_types_into = -1;
  ASSERT_EQ(write(ends[1], "\x1b", 1), 1);
  ASSERT_EQ(key_reader_next(&reader, -1, &key), key_event_key);
  EXPECT_EQ(key, 27);
  EXPECT_EQ(idle_calls, 2);
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
