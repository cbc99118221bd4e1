#pragma once
// A fresh temporary directory as the current directory, and small helpers to lay out files with
// chosen bytes and modification times and to look at them afterwards.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

#include "scratch_directory.h"

class CopyDirectory : public testing::Test {
 protected:
  test_support::scratch_directory scratch{"copy"};
};

// Bytes that differ from chunk to chunk and from file to file, so a chunk in the wrong place or
// the wrong source shows.
std::string pattern_bytes(size_t size, unsigned seed = 1);

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// Modification times, kept to the nanosecond.
timespec modification_time(const std::string& path);
void set_modification_time(const std::string& path, timespec when);
bool same_time(timespec a, timespec b);

// Fixed times far from the clock, so a copy's own time can never be mistaken for them.
constexpr timespec source_time = {1000000001, 123456789};  // September 2001
constexpr timespec earlier_time = {946684800, 987654321};  // January 2000

// A source file with bytes and source_time.
void make_source(const std::string& path, const std::string& bytes);

// Open descriptors of this process, to show that a copy leaves none behind.
int open_descriptor_count();

std::string describe(timespec when);
