// The digitized catalogue over ".COM" files of any content: up to five files, cut from the
// input at each 0xFE 0xFE, are scanned from a scratch directory. A file is listed exactly when
// the text-mode bytes from offset 3 are "KARNEF", with the text-mode bytes from offset 12 as
// its description (at most 40); names and descriptions come out sorted together.

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "scratch_directory.h"
#include "sound_select.h"

namespace {

using namespace sound_select;

constexpr size_t most_files = 5;

bool is_driver(std::string_view file) {
  return fuzz::filtered_text(file, 3, 6) == "KARNEF";
}

std::string expected_description(std::string_view file) {
  const std::string text = fuzz::filtered_text(file, 12, 40);
  return text.substr(0, text.find('\0'));  // the field is a C string
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enter_scratch_directory();
  const std::vector<std::string_view> files = fuzz::split_input(data, size, most_files);

  std::vector<std::pair<std::string, std::string>> expected;  // description, file name
  std::vector<std::string> written;
  for (size_t i = 0; i < files.size(); ++i) {
    written.push_back("D" + std::to_string(i) + ".COM");
    fuzz::write_file(written.back().c_str(), files[i]);
    if (is_driver(files[i])) expected.emplace_back(expected_description(files[i]), written.back());
  }

  char names[driver_name_capacity][driver_name_size];
  char* descriptions = nullptr;
  const int16_t count = scan_digital_drivers(names, &descriptions);

  FUZZ_CHECK(descriptions != nullptr);
  FUZZ_CHECK(count == static_cast<int16_t>(expected.size()));
  std::vector<std::pair<std::string, std::string>> found;
  for (int i = 0; i < count; ++i) {
    const char* description = descriptions + i * driver_description_size;
    FUZZ_CHECK(description[driver_description_size - 1] == '\0');
    FUZZ_CHECK(memchr(names[i], '\0', driver_name_size) != nullptr);
    if (i > 0) FUZZ_CHECK(strcmp(description - driver_description_size, description) <= 0);
    found.emplace_back(description, names[i]);
  }
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  FUZZ_CHECK(found == expected);

  free(descriptions);  // the program keeps it to its end; here each input makes a new one
  for (const std::string& name : written)
    fuzz::remove_file(name.c_str());
  return 0;
}
