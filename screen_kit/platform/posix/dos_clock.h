#pragma once
// DOS's packed date and time words, in local time as DOS keeps them; and a steady clock for
// pacing work.

#include <stdint.h>
#include <time.h>

// Times before 1980 give 1 January 1980 00:00:00, times after 2107 give 31 December 2107
// 23:59:58: the limits of the packed form. Seconds are rounded down to even.
void pack_dos_time(time_t when, uint16_t* time, uint16_t* date);
// The packed words back to a calendar time (local time, the seconds even).
time_t unpack_dos_time(uint16_t time, uint16_t date);

// Milliseconds from an arbitrary start, only ever going forward; wraps around after 49 days, so
// readings are compared by their difference. No system call on Linux (the vDSO reads it).
uint32_t steady_milliseconds();
