// Conversion between POSIX calendar time and DOS's packed words; the steady clock.

#include "dos_clock.h"

namespace {

constexpr int first_year = 1980, last_year = 2107;

// The year since 1980 fills bits 9-15, the month 5-8, the day 0-4: 1 January 1980 packs to 0x0021.
// Callers clamp the year first, as seven bits hold only 0-127.
uint16_t pack_date(int year, int month, int day) {
  return static_cast<uint16_t>((year - first_year) << 9 | month << 5 | day);
}

uint16_t pack_time(int hours, int minutes, int seconds) {
  return static_cast<uint16_t>(hours << 11 | minutes << 5 | seconds / 2);
}

}  // namespace

void pack_dos_time(time_t when, uint16_t* time, uint16_t* date) {
  struct tm local {};
  // A time localtime_r cannot convert also gets the lower limit, even one far in the future.
  if (localtime_r(&when, &local) == nullptr || local.tm_year + 1900 < first_year) {
    *date = pack_date(first_year, 1, 1);
    *time = pack_time(0, 0, 0);
    return;
  }
  if (local.tm_year + 1900 > last_year) {
    *date = pack_date(last_year, 12, 31);
    *time = pack_time(23, 59, 58);
    return;
  }
  *date = pack_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  *time = pack_time(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
}

// mktime normalises fields out of range: a date word of 0 gives month -1 and day 0, hence 30
// November 1979.
time_t unpack_dos_time(uint16_t time, uint16_t date) {
  struct tm local {};
  local.tm_year = (date >> 9) + first_year - 1900;
  local.tm_mon = ((date >> 5) & 0x0F) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  local.tm_isdst = -1;  // whatever daylight saving time said on that day
  return mktime(&local);
}

uint32_t steady_milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}
