#pragma once
// A fresh temporary directory as the current directory for each test, files laid out with
// chosen bytes, and a fault plan for the services' fault seam.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "dos_faults.h"
#include "dos_services.h"
#include "scratch_directory.h"

inline void put_file(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  test_support::write_bytes(path, bytes);
  chmod(path.c_str(), mode);
}

inline std::string file_bytes(const std::string& path) {
  return test_support::read_bytes(path);
}

inline bool exists_entry(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// What is left to read of an open handle, in small reads that end mid-file.
inline std::string read_all(uint16_t handle) {
  std::string bytes;
  uint8_t chunk[7];
  uint16_t done = 0;
  while (dos_read(handle, chunk, sizeof chunk, &done) == dos_ok && done > 0)
    bytes.append(reinterpret_cast<char*>(chunk), done);
  return bytes;
}

// The bytes of the file that opens for reading under the DOS name, or why it did not open.
inline std::string bytes_opened(const char* path) {
  uint16_t handle = 0;
  const uint16_t status = dos_open(path, dos_read_access, &handle);
  if (status != dos_ok) return "(not opened: DOS error " + std::to_string(status) + ")";
  std::string bytes = read_all(handle);
  EXPECT_EQ(dos_close(handle), dos_ok) << path;
  return bytes;
}

// A file made through the services, as the programs make one: created (or cut), written, closed.
inline void create_file(const char* path, const std::string& bytes) {
  uint16_t handle = 0, done = 0;
  ASSERT_EQ(dos_create(path, 0, &handle), dos_ok) << path;
  std::string copy = bytes;
  ASSERT_EQ(dos_write(handle, reinterpret_cast<far_ptr>(copy.data()),
                      static_cast<uint16_t>(copy.size()), &done),
            dos_ok);
  ASSERT_EQ(dos_close(handle), dos_ok) << path;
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
  test_support::scratch_directory scratch{"dos_services"};
  const std::string root = scratch.path().string();  // absolute, the current directory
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
