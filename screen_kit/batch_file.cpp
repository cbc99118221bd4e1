// Writing a batch file line by line.

#include "batch_file.h"

#include "console.h"
#include "text_stream.h"

int write_batch_file(const char* name, const char* const* lines) {
  console_show_now();
  text_file* batch = text_open(name, "w");
  // A file that cannot be created gets no writes; its close reports the failure.
  if (batch != nullptr)
    for (; *lines != nullptr; ++lines)
      text_puts(*lines, batch);
  return text_close(batch);
}
