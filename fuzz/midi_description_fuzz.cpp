// The MIDI scan over description files of any content: up to five ".ADD" files, cut from the
// input at each 0xFE 0xFE, are scanned from a scratch directory. Each must give exactly one
// record whose description is what a text-mode read of 40 bytes gives less its last byte, the
// table must come out sorted, and every record past the count must stay all zero.

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "midi_select.h"
#include "scratch_directory.h"

namespace {

using namespace midi_select;

constexpr size_t most_files = 5;

// The description the scan takes from a file: 40 bytes of text, the last one dropped.
std::string expected_description(std::string_view file) {
  std::string text = fuzz::filtered_text(file, 0, 40);
  if (!text.empty()) text.pop_back();
  return text.substr(0, text.find('\0'));  // the field is a C string
}

bool all_zero(const midi_driver_entry& entry) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
  return std::all_of(bytes, bytes + sizeof entry, [](uint8_t byte) { return byte == 0; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enter_scratch_directory();
  const std::vector<std::string_view> files = fuzz::split_input(data, size, most_files);

  std::vector<std::pair<std::string, std::string>> expected;  // description, driver name
  std::vector<std::string> written;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string base = "D" + std::to_string(i);
    written.push_back(base + ".ADD");
    fuzz::write_file(written.back().c_str(), files[i]);
    expected.emplace_back(expected_description(files[i]), base + ".ADV");
  }

  const int16_t count = scan_midi_drivers();

  FUZZ_CHECK(count == static_cast<int16_t>(files.size()));
  std::vector<std::pair<std::string, std::string>> found;
  for (int i = 0; i < count; ++i) {
    const midi_driver_entry& entry = midi_drivers[i];
    FUZZ_CHECK(memchr(entry.description, '\0', sizeof entry.description) != nullptr);
    FUZZ_CHECK(memchr(entry.file_name, '\0', sizeof entry.file_name) != nullptr);
    if (i > 0) FUZZ_CHECK(strcmp(midi_drivers[i - 1].description, entry.description) <= 0);
    found.emplace_back(entry.description, entry.file_name);
  }
  for (int i = count; i < midi_driver_capacity; ++i)
    FUZZ_CHECK(all_zero(midi_drivers[i]));
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  FUZZ_CHECK(found == expected);

  for (const std::string& name : written)
    fuzz::remove_file(name.c_str());
  return 0;
}
