#pragma once
// A fresh temporary directory as the current directory for each test, files laid out with
// chosen bytes, and a fault plan for the services' fault seam.

#include <errno.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "critical_error_hook.h"
#include "dos_faults.h"

inline void put_file(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << bytes;
  chmod(path.c_str(), mode);
}

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool exists_entry(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The first `times` attempts of `call` fail with `error`; every attempt of `call` is counted.
struct fault_plan {
  dos_call call = dos_call::chdir;
  int error = 0;
  int times = 0;
  int attempts = 0;
};
inline fault_plan planned;

inline int planned_fault(dos_call call, const char*, uint16_t) {
  if (call != planned.call) return 0;
  ++planned.attempts;
  if (planned.times == 0) return 0;
  --planned.times;
  return planned.error;
}

inline void plan_fault(dos_call call, int error, int times) {
  planned = {call, error, times, 0};
  dos_set_fault_hook(planned_fault);
}

class DosDirectory : public testing::Test {
 protected:
  void SetUp() override {
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_directory = here;
    char pattern[] = "/tmp/dos_services_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    ASSERT_EQ(chdir(root.c_str()), 0);
  }

  void TearDown() override {
    dos_set_fault_hook(nullptr);
    dos_set_critical_error_hook(nullptr);
    EXPECT_EQ(chdir(previous_directory.c_str()), 0);
    std::error_code ignored;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root, ignored);
  }

  std::string root;

 private:
  std::string previous_directory;
};

// A small tmpfs mounted on a directory of the test, for real read-only and full disks; the test
// skips where mounting is not allowed (not root, or no mount rights in a container).
class ScratchMount {
 public:
  ScratchMount(const std::string& where, const char* options);
  ~ScratchMount();
  bool mounted() const { return is_mounted; }
  bool remount(const char* options);

 private:
  std::string point;
  bool is_mounted = false;
};
