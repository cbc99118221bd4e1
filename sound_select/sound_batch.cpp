// Writing "SOUNDSEL.BAT" as a text-mode stream: each line feed becomes CR LF, no Ctrl-Z at the
// end.

#include "sound_batch.h"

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
  text_file* batch = text_open(batch_name, "w");
  if (batch != nullptr) text_printf(batch, "CLS\n");
  return text_close(batch);
}
