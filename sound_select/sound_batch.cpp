// Writing "SOUNDSEL.BAT" through the shared batch file writer: each line feed becomes CR LF, no
// Ctrl-Z at the end.

#include "sound_batch.h"

#include <string.h>

#include "batch_file.h"
#include "sound_select.h"

namespace sound_select {

namespace {

constexpr char batch_name[] = "SOUNDSEL.BAT";
constexpr char null_redirection[] = ">NUL\n";  // the driver's own messages go nowhere

}  // namespace

int write_driver_batch(const char* driver_name) {
  // The name unchanged, then ">NUL": a name field holds at most 12 characters, so it fits.
  char driver_line[driver_name_size + sizeof(null_redirection) - 1];
  const size_t length = strnlen(driver_name, driver_name_size - 1);
  memcpy(driver_line, driver_name, length);
  memcpy(driver_line + length, null_redirection, sizeof(null_redirection));
  const char* const lines[] = {driver_line, "PART2\n", nullptr};
  return write_batch_file(batch_name, lines);
}

int write_cancel_batch() {
  static const char* const lines[] = {"CLS\n", nullptr};
  return write_batch_file(batch_name, lines);
}

}  // namespace sound_select
