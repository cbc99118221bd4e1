// Writing "MIDISEL.BAT".

#include "midi_batch.h"

#include "batch_file.h"

namespace {

constexpr char batch_name[] = "MIDISEL.BAT";

}  // namespace

// The flow does not look at the outcome.
void write_driver_batch() {
  static const char* const lines[] = {"VELTRO 64>NUL\n", "PART3\n", nullptr};
  write_batch_file(batch_name, lines);
}

void write_cancel_batch() {
  static const char* const lines[] = {"CLS\n", nullptr};
  write_batch_file(batch_name, lines);
}
