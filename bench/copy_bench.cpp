// Copy time of one large driver file: copy_file against cp --preserve=timestamps, in the same
// run, the page cache warm for all. Two bare read/write loops, with the copy's chunk size and
// with 64 KiB, tell the cost of the DOS services from the cost of the chunk size itself.
// Prints each median and the ratios.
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
  const double start = seconds_now();
  const int result = copy_file(source.c_str(), target.c_str());
  const double took = seconds_now() - start;
  if (result != 0) fprintf(stderr, "copy_file failed\n");
  return took;
}

double time_cp(const std::string& source, const std::string& target) {
  const char* argv[] = {"cp", "--preserve=timestamps", source.c_str(), target.c_str(), nullptr};
  const double start = seconds_now();
  pid_t child;
  int status = -1;
  if (posix_spawnp(&child, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
    waitpid(child, &status, 0);
  const double took = seconds_now() - start;
  if (status != 0) fprintf(stderr, "cp failed\n");
  return took;
}

// The plain system calls with a buffer of the given size: what the chunk size costs by itself,
// apart from the DOS services around it.
double time_bare_loop(const std::string& source, const std::string& target, size_t chunk) {
  std::vector<char> buffer(chunk);
  const double start = seconds_now();
  const int in = open(source.c_str(), O_RDONLY);
  const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ssize_t got;
  while ((got = read(in, buffer.data(), chunk)) > 0)
    if (write(out, buffer.data(), static_cast<size_t>(got)) != got) break;
  close(in);
  close(out);
  return seconds_now() - start;
}

double time_bare_chunks(const std::string& source, const std::string& target) {
  return time_bare_loop(source, target, copy_buffer_size);
}

double time_bare_64k(const std::string& source, const std::string& target) {
  return time_bare_loop(source, target, 65536);
}

struct contender {
  const char* label;
  double (*copy)(const std::string& source, const std::string& target);
  const char* target_name;
  std::vector<double> times;
};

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
  if (!make_source(source, mebibytes << 20)) {
    perror("source");
    return 1;
  }
  warm(source);

  contender contenders[] = {
      {"copy_file (65,024-byte chunks)", time_copy_file, "BENCHDST.ADV", {}},
      {"cp --preserve=timestamps", time_cp, "BENCHCP.ADV", {}},
      {"read/write, 65,024-byte chunks", time_bare_chunks, "BENCHRW.ADV", {}},
      {"read/write, 65,536-byte chunks", time_bare_64k, "BENCH64K.ADV", {}},
  };
  constexpr int count = sizeof contenders / sizeof contenders[0];
  for (auto& c : contenders)  // one unmeasured round: every target exists, as VELTRO.ADV may
    c.copy(source, directory + "/" + c.target_name);
  // Each round starts with another contender, so none always follows the same one.
  for (int round = 0; round < rounds; ++round)
    for (int turn = 0; turn < count; ++turn) {
      contender& c = contenders[(round + turn) % count];
      settle(directory);
      c.times.push_back(c.copy(source, directory + "/" + c.target_name));
    }

  printf("file of %zu MiB, %d rounds, medians:\n", mebibytes, rounds);
  for (const auto& c : contenders)
    printf("  %-32s %.3f s\n", c.label, median(c.times));
  const double ours = median(contenders[0].times);
  printf("  ratio copy_file / cp            %.2f\n", ours / median(contenders[1].times));
  printf("  ratio copy_file / bare chunks   %.2f\n", ours / median(contenders[2].times));
  unlink(source.c_str());
  for (const auto& c : contenders)
    unlink((directory + "/" + c.target_name).c_str());
  return 0;
}
