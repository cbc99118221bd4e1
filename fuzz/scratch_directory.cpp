// The fuzz targets' scratch directory and the helpers that fill it.

#include "scratch_directory.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>

namespace fuzz {

namespace {

// Empty until the directory is made, so it also tells enter_scratch_directory whether it has run.
std::string scratch_path;

void remove_scratch_directory() {
  if (scratch_path.empty()) return;
  std::error_code ignored;
  // The error_code overload reports failure without throwing, which matters in an exit handler.
  std::filesystem::remove_all(scratch_path, ignored);
}

[[noreturn]] void give_up(const char* what) {
  perror(what);
  abort();
}

}  // namespace

void enter_scratch_directory() {
  if (!scratch_path.empty()) return;
  char pattern[] = "/tmp/selector-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) give_up("mkdtemp");
  // mkdtemp has overwritten the X's in place, so pattern now holds the real name.
  scratch_path = pattern;
  if (chdir(pattern) != 0) give_up("chdir");
  // Registered after scratch_path was constructed, so the handler runs before that string is
  // destroyed.
  atexit(remove_scratch_directory);
}

void write_file(const char* name, std::string_view bytes) {
  const int descriptor = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (descriptor < 0) give_up(name);
  size_t done = 0;
  // write may take fewer bytes than asked, so each pass resumes at done.
  while (done < bytes.size()) {
    const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written <= 0) give_up(name);
    done += static_cast<size_t>(written);
  }
  close(descriptor);
}

void remove_file(const char* name) {
  unlink(name);
}

std::vector<std::string_view> split_input(const uint8_t* data, size_t size, size_t limit) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  size_t start = 0;
  // One place stays reserved for the remainder: limit 5 allows four cuts. Empty input still yields
  // one empty part.
  while (parts.size() + 1 < limit) {
    const size_t separator = input.find("\xFE\xFE", start);
    if (separator == std::string_view::npos) break;
    parts.push_back(input.substr(start, separator - start));
    start = separator + 2;
  }
  parts.push_back(input.substr(start));
  return parts;
}

std::string filtered_text(std::string_view file, size_t from, size_t limit) {
  std::string text;
  // from counts raw bytes, limit only kept ones: "A\r\nB" with limit 3 gives "A\nB".
  for (size_t at = from; at < file.size() && text.size() < limit; ++at) {
    if (file[at] == '\r') continue;
    if (file[at] == '\x1A') break;
    text.push_back(file[at]);
  }
  return text;
}

}  // namespace fuzz
