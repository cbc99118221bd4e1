// Writing "MIDISEL.BAT".

#include "midi_batch.h"

#include "batch_file.h"

namespace midi_select {

namespace {

// Writes the batch file for the install chain by handing write_batch_file one of two fixed line
// lists.
constexpr char batch_name[] = "MIDISEL.BAT";

}  // namespace

int write_driver_batch() {
  // The null ends the list, as no count is passed. With CR LF ends the lines take 15 and 7 bytes.
  static const char* const lines[] = {"VELTRO 64>NUL\n", "PART3\n", nullptr};
  return write_batch_file(batch_name, lines);
}

int write_cancel_batch() {
  static const char* const lines[] = {"CLS\n", nullptr};
  return write_batch_file(batch_name, lines);
}

}  // namespace midi_select
