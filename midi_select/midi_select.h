#pragma once
// The MIDI driver selector.

#include <stdint.h>

#include "program_about.h"

namespace midi_select {

struct midi_driver_entry {
  char description[41];
  char file_name[13];
};
static_assert(sizeof(midi_driver_entry) == 54);

constexpr int midi_driver_capacity = 100;
extern midi_driver_entry midi_drivers[midi_driver_capacity];

int16_t scan_midi_drivers();
int compare_descriptions(const void* a, const void* b);

// The whole main flow; returns the exit status.
int run_midi_select();

// What --help and --version say (help.cpp), or /? on DOS (dos_help.cpp).
extern const program_about midi_select_about;

}  // namespace midi_select
