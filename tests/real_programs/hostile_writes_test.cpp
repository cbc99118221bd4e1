// Every change that a run of either real program makes to the file system, seen from outside
// through strace: it names only the program's own output files, by their bare names in the
// current directory, even with links planted under those names. Together with the listing of
// the fixture around the working directory (hostile_directory_test.cpp) this shows that nothing
// is written anywhere else. And how often a run reads its directory: not once per file it opens.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hostile_fixture.h"
#include "scratch_directory.h"

namespace {

using hostile::fixture_tree;
using hostile::run_result;

bool strace_available() {
  return system("strace -V >/dev/null 2>&1") == 0;
}

// System calls that change the file system, and the opens that may.
const std::set<std::string> changing_calls = {
    "creat", "unlink",  "unlinkat",  "rename", "renameat", "renameat2", "mkdir",  "mkdirat",
    "rmdir", "symlink", "symlinkat", "link",   "linkat",   "truncate",  "chmod",  "fchmodat",
    "chown", "lchown",  "fchownat",  "mknod",  "mknodat",  "utime",     "utimes", "futimesat"};

// The random part of a replacement's temporary name (".NAME.XXXXXX").
const std::regex temporary_suffix(R"(\.[A-Za-z0-9]{6}$)");

// Each change in the trace: the call and its first path argument, a temporary name's random
// part as XXXXXX.
std::vector<std::string> changes_in(const std::string& trace) {
  std::vector<std::string> changes;
  const std::regex call(R"(^\d+\s+(\w+)\((.*)$)");
  const std::regex first_path("\"([^\"]*)\"");
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::smatch parts;
    if (!std::regex_match(line, parts, call)) continue;
    const std::string name = parts[1], arguments = parts[2];
    const bool opens = name == "open" || name == "openat";
    const bool writes = arguments.find("O_WRONLY") != std::string::npos ||
                        arguments.find("O_RDWR") != std::string::npos ||
                        arguments.find("O_CREAT") != std::string::npos ||
                        arguments.find("O_TRUNC") != std::string::npos;
    // utimensat on a descriptor (a null path) sets the stamp of a file already opened.
    const bool stamps_by_name = name == "utimensat" && arguments.find("NULL") == std::string::npos;
    if (!(opens && writes) && !changing_calls.count(name) && !stamps_by_name) continue;
    std::smatch path;
    const std::string target =
        std::regex_search(arguments, path, first_path) ? std::string(path[1]) : "(no path)";
    changes.push_back(name + " " + std::regex_replace(target, temporary_suffix, ".XXXXXX"));
  }
  return changes;
}

// The trace of one run with a choice; the trace goes outside the working directory.
std::string traced_run(const fixture_tree& tree, const char* program) {
  const std::string trace_path = tree.root() + "/trace";
  // The leak check of a sanitizer build cannot run under strace.
  const std::string command = "env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o " +
                              hostile::quoted(trace_path) + " " + hostile::quoted(program);
  const run_result result =
      hostile::run(command, tree.work(), "Drivers Available",
                   [](tmux_test::tmux_session& terminal) { terminal.send_keys({"Enter"}); });
  EXPECT_TRUE(result.listed) << result.list_screen.dump();
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.status, 0);
  return test_support::read_bytes(trace_path);
}

class HostileWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    if (!strace_available()) GTEST_SKIP() << "strace is not installed";
    tree.write("../outside/victim.txt", "precious");
    tree.link("MIDISEL.BAT", "../outside/victim.txt");
    tree.link("VELTRO.ADV", "/tmp/planted-by-someone-else");
    tree.link("SOUNDSEL.BAT", "SOUNDSEL.BAT");
    tree.write("SYNTH.ADD", "Synth\r\n");
    tree.write("SYNTH.ADV", "the synth driver");
    tree.write("SYNTH.COM", hostile::sound_driver("Synth"));
  }

  std::vector<std::string> traced_changes(const char* program) {
    return changes_in(traced_run(tree, program));
  }

  fixture_tree tree;
};

TEST_F(HostileWrites, MidiSelectChangesOnlyItsOutputFilesByTheirBareNames) {
  // Each name is opened without following a link (which fails on the planted ones); a new file
  // is then made under a temporary name and renamed over it: never written through.
  const std::vector<std::string> expected = {
      "openat VELTRO.ADV",  "openat .VELTRO.ADV.XXXXXX",  "rename .VELTRO.ADV.XXXXXX",
      "openat MIDISEL.BAT", "openat .MIDISEL.BAT.XXXXXX", "rename .MIDISEL.BAT.XXXXXX"};
  EXPECT_EQ(traced_changes(MIDI_SELECT_PROGRAM), expected);
  EXPECT_EQ(tree.read("../outside/victim.txt"), "precious");
}

TEST_F(HostileWrites, SoundSelectChangesOnlyItsBatchFileByItsBareName) {
  const std::vector<std::string> expected = {"openat SOUNDSEL.BAT", "openat .SOUNDSEL.BAT.XXXXXX",
                                             "rename .SOUNDSEL.BAT.XXXXXX"};
  EXPECT_EQ(traced_changes(SOUND_SELECT_PROGRAM), expected);
}

// The listings of the working directory in a trace: each opens it as a directory.
int directory_listings(const std::string& trace) {
  int listings = 0;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);)
    if (line.find("openat(AT_FDCWD, \".\", ") != std::string::npos &&
        line.find("O_DIRECTORY") != std::string::npos)
      ++listings;
  return listings;
}

// The listings of one run in a directory of `files` MIDI drivers and `files` programs without
// the signature, all named in lower case, beside one sound driver. The directory's last change
// lies a minute back, as when a user runs the programs in a directory unpacked before.
int listings_of_run(const char* program, int files) {
  fixture_tree tree;
  for (int i = 0; i < files; ++i) {
    char base[16];
    snprintf(base, sizeof base, "d%03d", i);
    tree.write(base + std::string(".add"), "Driver " + std::string(base) + "\r\n");
    tree.write(base + std::string(".adv"), "driver");
    tree.write(base + std::string(".com"), "MZ not a driver of the kit");
  }
  tree.write("synth.com", hostile::sound_driver("Synth"));
  const timespec last_change[2] = {{0, UTIME_OMIT}, {time(nullptr) - 60, 0}};
  EXPECT_EQ(utimensat(AT_FDCWD, tree.work().c_str(), last_change, 0), 0);
  return directory_listings(traced_run(tree, program));
}

// A run lists its directory once per search (MIDI: the description files, then the chosen
// driver) and once more after a change of its own (MIDI: the new VELTRO.ADV, before MIDISEL.BAT
// is found), however many files it opens, in lower case as in upper case.
TEST(DirectoryReads, DoNotGrowWithTheFilesARunOpens) {
  if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  if (!strace_available()) GTEST_SKIP() << "strace is not installed";
  for (const char* program : {MIDI_SELECT_PROGRAM, SOUND_SELECT_PROGRAM}) {
    const int few = listings_of_run(program, 5);
    EXPECT_LE(few, 3) << program;
    EXPECT_EQ(listings_of_run(program, 90), few) << program;
  }
}

}  // namespace
