// Writing "MIDISEL.BAT".

#include "midi_batch.h"

#include "text_stream.h"

namespace {

constexpr char batch_name[] = "MIDISEL.BAT";

// The flow does not look at the outcome; a file that cannot be created gets no writes.
void write_batch(const char* const* lines) {
  text_file* batch = text_open(batch_name, "w");
  if (batch == nullptr) return;
  for (; *lines != nullptr; ++lines)
    text_puts(*lines, batch);
  text_close(batch);
}

}  // namespace

void write_driver_batch() {
  static const char* const lines[] = {"VELTRO 64>NUL\n", "PART3\n", nullptr};
  write_batch(lines);
}

void write_cancel_batch() {
  static const char* const lines[] = {"CLS\n", nullptr};
  write_batch(lines);
}
