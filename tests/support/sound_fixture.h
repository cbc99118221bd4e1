#pragma once
// Test support for the digitized selector: a scratch directory made current for one test,
// driver program bytes, the directory search's own order, and an allocator that counts.

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "catalogue_memory.h"
#include "scratch_directory.h"
#include "search_order.h"

namespace sound_test {

// The shared scratch directory, current while the object lives.
class scratch_directory : public test_support::scratch_directory {
 public:
  scratch_directory() : test_support::scratch_directory("sound_test") {}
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

using test_support::search_order;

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
  explicit counted_memory(int fail_from = -1) : saved_(sound_select::catalogue_memory) {
    allocator_state() = counting_allocator{};
    allocator_state().fail_from = fail_from;
    sound_select::catalogue_memory = {counted_allocate, counted_resize};
  }
  ~counted_memory() {
    sound_select::catalogue_memory = saved_;
    free(allocator_state().block);
    allocator_state().block = nullptr;
  }
  counted_memory(const counted_memory&) = delete;
  counted_memory& operator=(const counted_memory&) = delete;

  const std::vector<counting_allocator::request>& requests() const {
    return allocator_state().requests;
  }

 private:
  sound_select::catalogue_allocator saved_;
};

}  // namespace sound_test
