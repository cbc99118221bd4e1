// A file's date and time: DOS's packed words in local time, and the exact time kept beside them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

#include "dos_clock.h"
#include "dos_fixture.h"
#include "dos_services.h"

namespace {

// Runs the test's body with TZ set, and puts the previous zone back.
class InTimeZone {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv gave. tzset
  // then makes the C library read TZ again.
  explicit InTimeZone(const char* zone) {
    if (const char* old = getenv("TZ")) previous = old, had_zone = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  // As a destructor this also runs when a failed ASSERT leaves the test early, so the zone does
  // not leak into later tests.
  ~InTimeZone() {
    if (had_zone)
      setenv("TZ", previous.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string previous;
  // Tells a TZ that was not set from one set to an empty value; the two are restored differently.
  bool had_zone = false;
};

// Years since 1980 from bit 9, the month from bit 5, the day below: 1994-06-15 is 14 << 9 | 6 << 5
// | 15 = 7375. Seven bits of year end at 2107.
constexpr uint16_t packed_date(int year, int month, int day) {
  return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
// Seconds are halved to fit five bits, so odd ones are lost: 16:44:57 becomes 16 << 11 | 44 << 5 |
// 28 = 34204, the same word as 16:44:56.
constexpr uint16_t packed_time(int hours, int minutes, int seconds) {
  return static_cast<uint16_t>(hours << 11 | minutes << 5 | seconds / 2);
}

TEST(DosClock, PacksLocalTimeWithinDosLimits) {
  // One hour ahead of UTC in winter and two in summer, so the cases check the daylight saving rule
  // as well as the packing.
  InTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const struct {
    time_t when;
    uint16_t date;
    uint16_t time;
  } cases[] = {
      {771691497, packed_date(1994, 6, 15), packed_time(16, 44, 56)},    // 14:44:57 UTC, summer
      {0, packed_date(1980, 1, 1), packed_time(0, 0, 0)},                // before 1980
      {315529200, packed_date(1980, 1, 1), packed_time(0, 0, 0)},        // its first second
      {4354819200, packed_date(2107, 12, 31), packed_time(23, 59, 58)},  // after 2107
  };
  // Times outside the DOS range are held at its ends, not wrapped. 315529200 is 3600 below the UTC
  // start of 1980 because local midnight comes an hour earlier.
  for (const auto& c : cases) {
    uint16_t time = 0, date = 0;
    pack_dos_time(c.when, &time, &date);
    EXPECT_EQ(date, c.date) << c.when;
    EXPECT_EQ(time, c.time) << c.when;
  }
  // Coming back gives 771691496, not the 771691497 that was packed: the odd second is gone.
  EXPECT_EQ(unpack_dos_time(packed_time(16, 44, 56), packed_date(1994, 6, 15)), 771691496);
}

using DosFileStamp = DosDirectory;

// Every time comes back as it was, the zero time of reproducible builds and times before it
// included: none of them means "no exact time".
TEST_F(DosFileStamp, RoundTripKeepsTheTimeToTheNanosecond) {
  // Nanoseconds count forward from the second even before 1970, so {-1, 999999999} is one
  // nanosecond before zero.
  const timespec times[] = {
      {1000000001, 123456789},  // 2001-09-09 01:46:41.123456789 UTC
      {0, 0},                   // 1970-01-01 00:00:00.000000000
      {0, 1},
      {-1, 999999999},  // the last nanosecond of 1969
      {315532800, 0},   // 1980-01-01 00:00:00 UTC, DOS's first day
  };
  put_file("SOURCE.ADV", "driver");
  put_file("TARGET.ADV", "");
  for (const timespec& when : times) {
    SCOPED_TRACE(std::to_string(when.tv_sec) + "." + std::to_string(when.tv_nsec));
    const timespec both[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, "SOURCE.ADV", both, 0), 0);
    // The target first gets a time that no case uses, so a set that did nothing would be noticed.
    const timespec other[2] = {{777, 7}, {777, 7}};
    ASSERT_EQ(utimensat(AT_FDCWD, "TARGET.ADV", other, 0), 0);

    uint16_t source = 0, target = 0;
    ASSERT_EQ(dos_open("SOURCE.ADV", dos_read_access, &source), dos_ok);
    file_stamp stamp{};
    ASSERT_EQ(dos_get_file_stamp(source, &stamp), dos_ok);
    EXPECT_TRUE(stamp.exact.known);
    EXPECT_EQ(stamp.exact.seconds, when.tv_sec);
    EXPECT_EQ(stamp.exact.nanoseconds, when.tv_nsec);
    uint16_t time = 0, date = 0;
    // The packed words depend on the zone the test runs in, so they are computed here instead of
    // written as constants.
    pack_dos_time(when.tv_sec, &time, &date);
    EXPECT_EQ(stamp.time, time);
    EXPECT_EQ(stamp.date, date);
    dos_close(source);

    ASSERT_EQ(dos_open("TARGET.ADV", dos_write_access, &target), dos_ok);
    // The stamp holds both forms, and the exact one must win: {0, 1} packs to a day in 1980, yet
    // the file must return to 1970.
    ASSERT_EQ(dos_set_file_stamp(target, &stamp), dos_ok);
    dos_close(target);
    struct stat info;
    ASSERT_EQ(stat("TARGET.ADV", &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, when.tv_sec);
    EXPECT_EQ(info.st_mtim.tv_nsec, when.tv_nsec);
  }
}

TEST_F(DosFileStamp, WithoutAnExactTimeThePackedWordsAreSet) {
  // Packed words are local time, so the zone is fixed before they are set; otherwise the seconds
  // expected below would vary by machine.
  InTimeZone zone("UTC0");
  put_file("TARGET.ADV", "");
  uint16_t target = 0;
  ASSERT_EQ(dos_open("TARGET.ADV", dos_read_write, &target), dos_ok);
  // The last member is false, so the zero seconds and nanoseconds beside it must be ignored.
  const file_stamp stamp = {packed_time(14, 44, 56), packed_date(1994, 6, 15), {0, 0, false}};
  ASSERT_EQ(dos_set_file_stamp(target, &stamp), dos_ok);
  // Nanoseconds end at 999999999, so this is one too many. The call must refuse it, and the checks
  // below show that the earlier time stayed.
  const file_stamp bad = {0, 0, {1000000000, 1000000000, true}};
  EXPECT_EQ(dos_set_file_stamp(target, &bad), dos_invalid_function);
  dos_close(target);
  struct stat info;
  ASSERT_EQ(stat("TARGET.ADV", &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 771691496);
  EXPECT_EQ(info.st_mtim.tv_nsec, 0);
}

}  // namespace
