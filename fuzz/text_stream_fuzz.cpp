// The text-mode stream reader over a file of any content, driven by a script of seeks and
// reads taken from the input's head. Each read must deliver exactly what a byte-by-byte model of
// text mode delivers (carriage returns dropped, the first Ctrl-Z ending the text until the next
// seek), store nothing past the bytes it delivers, and count only whole items.
//
// Input: one byte n, then n steps of three bytes (kind, two value bytes), then the file.

#include <stdint.h>
#include <string.h>

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "scratch_directory.h"
#include "text_stream.h"

namespace {

constexpr char file_name[] = "STREAM.TXT";
constexpr size_t step_size = 3;
constexpr uint8_t untouched = 0xA5;

// Text mode, one byte at a time.
struct text_model {
  std::string_view file;
  size_t position = 0;
  bool at_end = false;

  std::string read(size_t wanted) {
    std::string text;
    while (text.size() < wanted && !at_end) {
      if (position >= file.size()) {
        at_end = true;
        break;
      }
      const char byte = file[position++];
      if (byte == '\r') continue;
      if (byte == '\x1A') {
        at_end = true;
        break;
      }
      text.push_back(byte);
    }
    return text;
  }

  void seek(size_t offset) {
    position = offset;
    at_end = false;
  }
};

void check_read(text_file* stream, text_model& model, size_t item_size, size_t count) {
  const size_t wanted = item_size * count;
  // Exactly the bytes asked for, plus a guard: the sanitizer catches a write past the end.
  std::vector<uint8_t> buffer(wanted + 1, untouched);
  const size_t items = text_read(buffer.data(), item_size, count, stream);
  const std::string expected = model.read(wanted);
  FUZZ_CHECK(items == expected.size() / item_size);
  FUZZ_CHECK(memcmp(buffer.data(), expected.data(), expected.size()) == 0);
  for (size_t i = expected.size(); i < buffer.size(); ++i)
    FUZZ_CHECK(buffer[i] == untouched);
}

void run_step(text_file* stream, text_model& model, const uint8_t* step) {
  const uint8_t kind = step[0];
  const uint16_t value = static_cast<uint16_t>(step[1] | step[2] << 8);
  switch (kind % 4) {
    case 0:  // seek anywhere, also past the end
      FUZZ_CHECK(text_seek(stream, value) == 0);
      model.seek(value);
      break;
    case 1:  // a negative offset is refused and changes nothing
      FUZZ_CHECK(text_seek(stream, -1 - static_cast<int32_t>(value)) == -1);
      break;
    case 2:  // bytes
      check_read(stream, model, 1, value % 2048);
      break;
    default:  // items of 2 to 64 bytes
      check_read(stream, model, 2 + kind / 4 % 63, step[1] % 32);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enter_scratch_directory();
  if (size == 0) return 0;
  const size_t steps = data[0] % 32;
  if (size < 1 + steps * step_size) return 0;
  const uint8_t* script = data + 1;
  const std::string_view file(reinterpret_cast<const char*>(script + steps * step_size),
                              size - 1 - steps * step_size);
  fuzz::write_file(file_name, file);

  text_file* stream = text_open(file_name, "r");
  FUZZ_CHECK(stream != nullptr);
  text_model model{file};
  for (size_t i = 0; i < steps; ++i)
    run_step(stream, model, script + i * step_size);
  check_read(stream, model, 1, file.size() + 1);   // the rest, whatever the script left
  FUZZ_CHECK(text_write("x", 1, 1, stream) == 0);  // a reading stream takes no writes
  FUZZ_CHECK(text_close(stream) == 0);

  fuzz::remove_file(file_name);
  return 0;
}
