#pragma once
// Test support for the digitized selector: a scratch directory made current for one test,
// driver program bytes, the directory search's own order, and an allocator that counts.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue_memory.h"
#include "dos_services.h"

namespace sound_test {

// A fresh directory under the system's temporary directory, current while the object lives;
// removed with everything in it afterwards.
class scratch_directory {
 public:
  scratch_directory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "sound_test.XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    std::filesystem::current_path(path_);
  }
  ~scratch_directory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  scratch_directory(const scratch_directory&) = delete;
  scratch_directory& operator=(const scratch_directory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// The 52-byte header of a driver program: a short jump over it, the signature in bytes 3 to
// 8, three version bytes, the description zero-padded to 40 bytes; then a few bytes of code.
inline std::string driver_bytes(const std::string& description,
                                const std::string& signature = "KARNEF") {
  std::string bytes = "\xEB\x32\x90" + signature + std::string("\x01\x00\x00", 3);
  std::string field = description;
  if (field.size() < 40) field.resize(40, '\0');
  bytes += field;
  return bytes + std::string("\xBA\x40\x01\xB4\x09\xCD\x21\xB8\x00\x4C\xCD\x21", 12) + "ok\r\n$";
}

// The names that the directory search delivers for pattern, in its own order.
inline std::vector<std::string> search_order(const char* pattern) {
  std::vector<std::string> names;
  find_block found;
  for (uint16_t status = dos_find_first(pattern, 0, &found); status == dos_ok;
       status = dos_find_next(&found))
    names.emplace_back(found.name);
  return names;
}

// An allocator for the catalogue that records every request, can be told to fail from a given
// request on, and frees the block that it handed out last when the test ends (the program
// leaves that to its own end).
struct counting_allocator {
  struct request {
    bool resize;
    size_t bytes;
  };
  std::vector<request> requests;
  int fail_from = -1;  // index of the first request that fails; -1: none fails
  void* block = nullptr;
};

inline counting_allocator& allocator_state() {
  static counting_allocator state;
  return state;
}

inline bool next_request_fails(bool resize, size_t bytes) {
  counting_allocator& a = allocator_state();
  a.requests.push_back({resize, bytes});
  return a.fail_from >= 0 && int(a.requests.size()) > a.fail_from;
}

inline void* counted_allocate(size_t bytes) {
  if (next_request_fails(false, bytes)) return nullptr;
  return allocator_state().block = malloc(bytes);
}

inline void* counted_resize(void* block, size_t bytes) {
  if (next_request_fails(true, bytes)) return nullptr;
  void* grown = realloc(block, bytes);
  if (grown != nullptr) allocator_state().block = grown;
  return grown;
}

// Puts the counting allocator in place for the life of the object.
class counted_memory {
 public:
  explicit counted_memory(int fail_from = -1) : saved_(catalogue_memory) {
    allocator_state() = counting_allocator{};
    allocator_state().fail_from = fail_from;
    catalogue_memory = {counted_allocate, counted_resize};
  }
  ~counted_memory() {
    catalogue_memory = saved_;
    free(allocator_state().block);
    allocator_state().block = nullptr;
  }
  counted_memory(const counted_memory&) = delete;
  counted_memory& operator=(const counted_memory&) = delete;

  const std::vector<counting_allocator::request>& requests() const {
    return allocator_state().requests;
  }

 private:
  catalogue_allocator saved_;
};

}  // namespace sound_test
