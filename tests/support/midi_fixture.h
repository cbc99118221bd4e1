#pragma once
// Test support for the MIDI selector: a scratch directory made current for one test, description
// and driver files written into it, file times, and the directory search's own order.

#include <filesystem>
#include <string>
#include <vector>

#include "file_copy_fixture.h"
#include "scratch_directory.h"
#include "search_order.h"

namespace midi_test {

// The shared scratch directory, current while the object lives. No fault or critical-error hook
// is left in place from an earlier test.
class scratch_directory : public test_support::scratch_directory {
 public:
  scratch_directory() : test_support::scratch_directory("midi_test") {
    test_support::clear_dos_hooks();
  }

  // A driver pair: NAME.ADD holding description and a DOS line end, NAME.ADV holding driver.
  void add_driver(const std::string& base, const std::string& description,
                  const std::string& driver = "driver bytes") const {
    write(base + ".ADD", description + "\r\n");
    write(base + ".ADV", driver);
  }
};

// Modification times to the nanosecond, the setter asserting that the time was set.
using ::modification_time;
using ::set_modification_time;

using test_support::search_order;

// Bytes that no description or batch line looks like, deterministic for a given seed.
inline std::string driver_blob(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned state = seed * 2654435761u + 1;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = char(state >> 23);
  }
  return bytes;
}

}  // namespace midi_test
