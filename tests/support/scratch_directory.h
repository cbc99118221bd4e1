#pragma once
// A fresh directory under the system's temporary directory, current for one test and removed with
// everything in it afterwards, and the small file helpers the tests lay out their files with.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "critical_error.h"
#include "dos_faults.h"

namespace test_support {

// Writes bytes as the whole content of file; false if that did not succeed.
inline bool write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return out.good();
}

// The whole content of file; empty if it cannot be read.
inline std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes out the DOS services' fault hook and critical-error hook, so that none set by one test
// reaches the next.
inline void clear_dos_hooks() {
  dos_set_fault_hook(nullptr);
  dos_set_critical_error_hook(nullptr);
}

// The directory is named <prefix>.XXXXXX and its path has no links in it, so it compares equal to
// what the services report as the current directory. Hooks that are in place when it is made stay;
// both are cleared when it ends. Files and directories a test made read-only go too.
class scratch_directory {
 public:
  explicit scratch_directory(const std::string& prefix)
      : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = std::filesystem::canonical(pattern);
    std::filesystem::current_path(path_);
  }
  ~scratch_directory() {
    clear_dos_hooks();
    std::error_code failed;
    std::filesystem::current_path(previous_, failed);
    EXPECT_FALSE(failed) << "back to " << previous_ << ": " << failed.message();
    remove_contents();
    std::filesystem::remove(path_, failed);
  }
  scratch_directory(const scratch_directory&) = delete;
  scratch_directory& operator=(const scratch_directory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Names are taken below the directory; an absolute name stands for itself.
  void write(const std::string& name, const std::string& bytes) const {
    write_bytes(path_ / name, bytes);
  }
  std::string read(const std::string& name) const { return read_bytes(path_ / name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

  // Leaves the directory empty, for a test that lays out its files again. Write permission is
  // given back first, so that entries a test made read-only go too.
  void remove_contents() const {
    std::error_code ignored;
    const auto writable = [&](const std::filesystem::path& entry) {
      std::filesystem::permissions(entry, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    };
    writable(path_);
    const std::filesystem::recursive_directory_iterator end;
    for (std::filesystem::recursive_directory_iterator entry(path_, ignored); entry != end;
         entry.increment(ignored))
      if (!entry->is_symlink(ignored)) writable(entry->path());
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator entry(path_, ignored);
         entry != std::filesystem::directory_iterator(); entry.increment(ignored))
      entries.push_back(entry->path());
    for (const std::filesystem::path& entry : entries)
      std::filesystem::remove_all(entry, ignored);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace test_support
