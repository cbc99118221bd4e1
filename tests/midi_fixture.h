#pragma once
// Test support for the MIDI selector: a scratch directory made current for one test, description
// and driver files written into it, file times, and the directory search's own order.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "critical_error_hook.h"
#include "dos_faults.h"
#include "dos_services.h"

namespace midi_test {

// A fresh directory under the system's temporary directory, current while the object lives;
// removed with everything in it afterwards. No fault or critical-error hook is left in place
// from an earlier test.
class scratch_directory {
 public:
  scratch_directory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "midi_test.XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    std::filesystem::current_path(path_);
    dos_set_fault_hook(nullptr);
    dos_set_critical_error_hook(nullptr);
  }
  ~scratch_directory() {
    dos_set_fault_hook(nullptr);
    dos_set_critical_error_hook(nullptr);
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

  // A driver pair: NAME.ADD holding description and a DOS line end, NAME.ADV holding driver.
  void add_driver(const std::string& base, const std::string& description,
                  const std::string& driver = "driver bytes") const {
    write(base + ".ADD", description + "\r\n");
    write(base + ".ADV", driver);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// A file's modification time, to the nanosecond.
inline timespec modification_time(const std::filesystem::path& file) {
  struct stat status {};
  stat(file.c_str(), &status);
  return status.st_mtim;
}

inline void set_modification_time(const std::filesystem::path& file, timespec time) {
  const timespec times[2] = {time, time};
  utimensat(AT_FDCWD, file.c_str(), times, 0);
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

// Bytes that no description or batch line looks like, deterministic for a given seed.
inline std::string driver_blob(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned state = seed * 2654435761u + 1;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = char(state >> 23);
  }
  return bytes;
}

}  // namespace midi_test
