/*
 * Lays out files with reproducible bytes and fixed modification times, then reads back contents,
 * times and open descriptors for comparison. The setters report failure through GoogleTest
 * assertions, which end only the helper itself and not the calling test.
 */
#include "file_copy_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

std::string pattern_bytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  uint32_t state = seed * 2654435761u + 1;
  for (auto& byte : bytes) {
    // A linear congruential step modulo 2^32; the top byte is used because the low bits of such a
    // generator repeat after short periods.
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

void write_file(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(test_support::write_bytes(path, bytes)) << path;
}

std::string read_file(const std::string& path) {
  return test_support::read_bytes(path);
}

bool file_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

timespec modification_time(const std::string& path) {
  struct stat info;
  // A missing file gives {-1, -1}, which equals neither of the header's fixed times.
  if (stat(path.c_str(), &info) != 0) return {-1, -1};
  return info.st_mtim;
}

void set_modification_time(const std::string& path, timespec when) {
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

bool same_time(timespec a, timespec b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void make_source(const std::string& path, const std::string& bytes) {
  write_file(path, bytes);
  // Must follow the write, which sets the modification time to now.
  set_modification_time(path, source_time);
}

int open_descriptor_count() {
  DIR* directory = opendir("/proc/self/fd");
  if (directory == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(directory))
    if (entry->d_name[0] != '.') ++count;
  closedir(directory);
  return count - 1;  // the listing's own descriptor
}

std::string describe(timespec when) {
  return std::to_string(when.tv_sec) + "." + std::to_string(when.tv_nsec);
}
