#pragma once
// The digitized sound driver selector.

#include <stdint.h>

#include "program_about.h"

namespace sound_select {

constexpr int driver_name_capacity = 100;
constexpr int driver_name_size = 13;
constexpr int driver_description_size = 41;

// Fills names (100 fields of 13 bytes) and a heap block of 41-byte descriptions, both sorted
// by description; stores the block's address through descriptions. Returns the count.
int16_t scan_digital_drivers(char names[][driver_name_size], char** descriptions);

// The whole main flow; returns the exit status: 0 when "SOUNDSEL.BAT" was written and closed,
// 255 when creating, writing or closing it failed. Running out of memory while the list is
// built ends the program inside the call, through fatal_exit (status 1).
int run_sound_select();

// What --help and --version say (help.cpp), or /? on DOS (dos_help.cpp).
extern const program_about sound_select_about;

}  // namespace sound_select
