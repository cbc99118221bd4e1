// The plain loop that the selectors' scan of a large directory is measured against: every
// "*.COM" and "*.ADD" file of the directory (any case) opened, its first 52 bytes read, closed.
//
//   directory_loop DIRECTORY
//
// Prints the files read and the milliseconds the loop took, listing included.

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <chrono>

namespace {

bool is_read_by_a_selector(const char* name) {
  const char* dot = strrchr(name, '.');
  return dot && (strcasecmp(dot, ".COM") == 0 || strcasecmp(dot, ".ADD") == 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  DIR* directory = opendir(argv[1]);
  if (!directory) {
    perror(argv[1]);
    return 1;
  }
  long files = 0;
  char header[52];
  while (const dirent* entry = readdir(directory)) {
    if (!is_read_by_a_selector(entry->d_name)) continue;
    const int descriptor = openat(dirfd(directory), entry->d_name, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) continue;
    if (read(descriptor, header, sizeof header) > 0) ++files;
    close(descriptor);
  }
  closedir(directory);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  printf("%ld files %.1f ms\n", files, took.count());
  return 0;
}
