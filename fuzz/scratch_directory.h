#pragma once
// A private working directory for the fuzz targets that go through the DOS services: the
// programs read and write the current directory, so each fuzzing process gets its own, made on
// first use and removed at exit.

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Makes the scratch directory the current directory (once per process).
void enter_scratch_directory();

// Writes bytes to name in the current directory, replacing any earlier file.
void write_file(const char* name, std::string_view bytes);
void remove_file(const char* name);

// Splits the input into at most `limit` parts at each two-byte separator 0xFE 0xFE; the last
// part keeps whatever follows.
std::vector<std::string_view> split_input(const uint8_t* data, size_t size, size_t limit);

// What a text-mode read delivers from byte offset `from` of a file: carriage returns dropped,
// the first Ctrl-Z or the file's end ending it, at most `limit` bytes.
std::string filtered_text(std::string_view file, size_t from, size_t limit);

}  // namespace fuzz
