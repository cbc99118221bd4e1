// Writing "SOUNDSEL.BAT" as a text-mode stream: each line feed becomes CR LF, no Ctrl-Z at the
// end.

#include "sound_batch.h"

#include "batch_file.h"
#include "text_stream.h"

namespace {

constexpr char batch_name[] = "SOUNDSEL.BAT";

}  // namespace

int write_driver_batch(const char* driver_name) {
  text_file* batch = text_open(batch_name, "w");
  // A batch file that cannot be created is reported by the close, like a failed write.
  if (batch != nullptr) {
    text_printf(batch, "%s>NUL\n", driver_name);
    text_printf(batch, "PART2\n");
  }
  return text_close(batch);
}

int write_cancel_batch() {
  static const char* const lines[] = {"CLS\n", nullptr};
  return write_batch_file(batch_name, lines);
}
