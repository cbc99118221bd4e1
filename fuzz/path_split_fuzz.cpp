// Path splitting on any string: the four fields always end in a zero within their size; a
// split that succeeds gives the path back when the fields are joined (blanks before it left
// out), with each field of the right form; a split fails, with every field empty, exactly when
// a component is longer than its field.

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "fuzz_check.h"
#include "path_split.h"

namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

template <size_t size>
bool terminated(const char (&field)[size]) {
  return memchr(field, '\0', size) != nullptr;
}

// The components' lengths, worked out on their own: drive, directory, name, extension.
struct lengths {
  size_t drive, directory, name, extension;
};

lengths component_lengths(const std::string& path) {
  lengths result{};
  if (path.size() >= 2 && is_letter(path[0]) && path[1] == ':') result.drive = 2;
  const size_t last_separator = path.find_last_of("\\/");
  const size_t final_start = last_separator == std::string::npos || last_separator < result.drive
                                 ? result.drive
                                 : last_separator + 1;
  result.directory = final_start - result.drive;
  const size_t dot = path.find_last_of('.');
  const size_t extension_start = dot == std::string::npos || dot < final_start ? path.size() : dot;
  result.name = extension_start - final_start;
  result.extension = path.size() - extension_start;
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const char* path = input.c_str();  // up to the first zero byte, as a C string ends
  path_parts parts;
  memset(&parts, 'x', sizeof parts);  // no zero anywhere until the split writes one
  const bool fits = split_path(path, &parts);

  FUZZ_CHECK(terminated(parts.drive) && terminated(parts.directory) && terminated(parts.name) &&
             terminated(parts.extension));
  std::string trimmed(path);
  trimmed.erase(0, std::min(trimmed.find_first_not_of(' '), trimmed.size()));
  const lengths expected = component_lengths(trimmed);
  const bool should_fit =
      expected.drive <= path_drive_max && expected.directory <= path_directory_max &&
      expected.name <= path_name_max && expected.extension <= path_extension_max;
  FUZZ_CHECK(fits == should_fit);
  if (!fits) {
    FUZZ_CHECK(!parts.drive[0] && !parts.directory[0] && !parts.name[0] && !parts.extension[0]);
    return 0;
  }
  FUZZ_CHECK(std::string(parts.drive) + parts.directory + parts.name + parts.extension == trimmed);
  FUZZ_CHECK(strlen(parts.drive) == expected.drive);
  FUZZ_CHECK(strlen(parts.directory) == expected.directory);
  FUZZ_CHECK(strlen(parts.name) == expected.name);
  if (expected.directory) FUZZ_CHECK(is_separator(parts.directory[expected.directory - 1]));
  FUZZ_CHECK(!strpbrk(parts.name, "\\/"));
  FUZZ_CHECK(!parts.extension[0] ||
             (parts.extension[0] == '.' && !strpbrk(parts.extension + 1, ".\\/")));
  return 0;
}
