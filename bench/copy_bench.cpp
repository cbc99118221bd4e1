// Copy time of one large driver file: copy_file against cp --preserve=timestamps, in the same
// run, the page cache warm for both. Prints each median and their ratio.
//
// usage: copy_bench [directory [MiB [rounds]]]

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_copy.h"

extern char** environ;

namespace {

double seconds_now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool make_source(const std::string& path, size_t bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::vector<char> block(1 << 20);
  uint32_t state = 1;
  for (auto& byte : block) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  for (size_t written = 0; written < bytes; written += block.size())
    if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) {
      close(fd);
      return false;
    }
  return close(fd) == 0;
}

// Reads the file once so both copies start from a warm page cache.
void warm(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  std::vector<char> block(1 << 20);
  while (read(fd, block.data(), block.size()) > 0) {
  }
  close(fd);
}

// Writes back what earlier rounds left dirty, so no copy pays for another's writeback.
void settle(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    syncfs(fd);
    close(fd);
  }
}

double time_copy_file(const std::string& source, const std::string& target) {
  settle(source.substr(0, source.rfind('/')));
  const double start = seconds_now();
  const int result = copy_file(source.c_str(), target.c_str());
  const double took = seconds_now() - start;
  if (result != 0) fprintf(stderr, "copy_file failed\n");
  return took;
}

double time_cp(const std::string& source, const std::string& target) {
  const char* argv[] = {"cp", "--preserve=timestamps", source.c_str(), target.c_str(), nullptr};
  settle(source.substr(0, source.rfind('/')));
  const double start = seconds_now();
  pid_t child;
  int status = -1;
  if (posix_spawnp(&child, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
    waitpid(child, &status, 0);
  const double took = seconds_now() - start;
  if (status != 0) fprintf(stderr, "cp failed\n");
  return took;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string directory = argc > 1 ? argv[1] : ".";
  const size_t mebibytes = argc > 2 ? strtoul(argv[2], nullptr, 10) : 256;
  const int rounds = argc > 3 ? atoi(argv[3]) : 7;
  const std::string source = directory + "/BENCHSRC.ADV";
  const std::string by_copy_file = directory + "/BENCHDST.ADV";
  const std::string by_cp = directory + "/BENCHCP.ADV";
  if (!make_source(source, mebibytes << 20)) {
    perror("source");
    return 1;
  }
  warm(source);
  time_copy_file(source, by_copy_file);  // one round each unmeasured: targets exist, cache warm
  time_cp(source, by_cp);

  std::vector<double> copy_file_times, cp_times;
  for (int round = 0; round < rounds; ++round) {
    // Alternate which goes first, so neither always meets the other's dirty pages.
    if (round % 2 == 0) {
      copy_file_times.push_back(time_copy_file(source, by_copy_file));
      cp_times.push_back(time_cp(source, by_cp));
    } else {
      cp_times.push_back(time_cp(source, by_cp));
      copy_file_times.push_back(time_copy_file(source, by_copy_file));
    }
  }
  const double ours = median(copy_file_times);
  const double theirs = median(cp_times);
  printf("file of %zu MiB, %d rounds, medians:\n", mebibytes, rounds);
  printf("  copy_file (65,024-byte chunks)  %.3f s\n", ours);
  printf("  cp --preserve=timestamps        %.3f s\n", theirs);
  printf("  ratio copy_file / cp            %.2f\n", ours / theirs);
  unlink(source.c_str());
  unlink(by_copy_file.c_str());
  unlink(by_cp.c_str());
  return 0;
}
