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

#include <map>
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
// the signature, all named in lower case, beside one sound driver. The run starts clock ticks
// after the directory's last change, as when a user runs the programs in a directory unpacked
// before.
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

// What the main process asked of the system for each file of a scan, in order: from the first
// call that names the file (the search's look at it) up to the first that names the next one. Calls
// that only manage memory are left out; calls on a descriptor and on a path are told apart: "stat"
// (by the file's name), "stat ." (the directory), "open", "fstat", "pread", "read", "seek",
// "close".
std::map<std::string, std::string> calls_per_file(const std::string& trace,
                                                  const std::set<std::string>& files) {
  const std::regex call(R"(^\d+\s+(\w+)\((.*)$)");
  const std::regex path_argument(R"re(^(AT_FDCWD, )?"([^"]*)")re");
  const std::set<std::string> memory = {"brk", "mmap", "munmap", "mremap", "madvise"};
  std::map<std::string, std::string> calls;
  std::string current;  // the file whose calls these are
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::smatch parts, path;
    if (!std::regex_match(line, parts, call) || memory.count(parts[1])) continue;
    const std::string name = parts[1], arguments = parts[2];
    const bool by_path = std::regex_search(arguments, path, path_argument);
    const std::string target = by_path ? std::string(path[2]) : "";
    std::string kind = name;
    if (name == "newfstatat" || name == "stat" || name == "statx" || name == "fstat")
      kind = !by_path || target.empty() ? "fstat" : target == "." ? "stat ." : "stat";
    else if (name == "openat" || name == "open")
      kind = "open";
    else if (name == "pread64")
      kind = "pread";
    else if (name == "lseek")
      kind = "seek";
    if ((kind == "stat" || kind == "open") && files.count(target)) current = target;
    if (current.empty()) continue;
    std::string& list = calls[current];
    list += (list.empty() ? "" : " ") + kind;
  }
  return calls;
}

// The system calls of sound_select's scan for each program it tests: the search's look at its
// name, the program's open (of the entry where the search found it, whatever the case of the
// name) and its check on the descriptor, one read from the position the seek set, the close; a
// driver's description is one more read. The same in a directory of lower-case names.
TEST(ScanCalls, ArePinnedForEachFile) {
  if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  if (!strace_available()) GTEST_SKIP() << "strace is not installed";
  for (const bool lower : {false, true}) {
    fixture_tree tree;
    std::set<std::string> files;
    const auto add = [&](const char* base, int i, const std::string& bytes) {
      char name[16];
      snprintf(name, sizeof name, lower ? "%s%03d.com" : "%s%03d.COM", base, i);
      tree.write(name, bytes);
      files.insert(name);
    };
    for (int i = 0; i < 20; ++i)
      add(lower ? "p" : "P", i, "MZ not a driver of the kit");
    for (int i = 0; i < 3; ++i)
      add(lower ? "s" : "S", i, hostile::sound_driver("Synth " + std::to_string(i)));
    const std::string program_calls = "stat open fstat pread close";
    const std::string driver_calls = "stat open fstat pread pread close";
    const std::map<std::string, std::string> calls =
        calls_per_file(traced_run(tree, SOUND_SELECT_PROGRAM), files);
    for (const std::string& file : files) {
      // The first one's calls include the C library's first read of the time zone (for the
      // date the search delivers), the last one's run on into the menu.
      if (file == *files.begin() || file == *files.rbegin()) continue;
      const bool driver = file[0] == 's' || file[0] == 'S';
      EXPECT_EQ(calls.count(file) ? calls.at(file) : "(none)",
                driver ? driver_calls : program_calls)
          << file;
    }
  }
}

// midi_select's table holds 100 drivers: of 120 description files it opens the first 100 in
// search order and only looks at the others by name, lower case or upper case.
TEST(ScanCalls, MidiSelectOpensOnlyTheDescriptionsItReads) {
  if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  if (!strace_available()) GTEST_SKIP() << "strace is not installed";
  for (const bool lower : {false, true}) {
    fixture_tree tree;
    std::set<std::string> files;
    for (int i = 0; i < 120; ++i) {
      char name[16];
      snprintf(name, sizeof name, lower ? "d%03d.add" : "D%03d.ADD", i);
      tree.write(name, "Driver " + std::to_string(i) + "\r\n");
      files.insert(name);
    }
    tree.write(lower ? "d000.adv" : "D000.ADV", "the driver that Enter chooses");
    const std::map<std::string, std::string> calls =
        calls_per_file(traced_run(tree, MIDI_SELECT_PROGRAM), files);
    int index = 0;
    for (const std::string& file : files) {
      const std::string made = calls.count(file) ? calls.at(file) : "(none)";
      const bool read = index++ < 100;
      if (file == *files.rbegin()) continue;  // its calls run on into the menu
      if (read) {
        EXPECT_EQ(made.rfind("stat open fstat ", 0), 0u) << file << ": " << made;
      } else {
        EXPECT_EQ(made, "stat") << file;
      }
    }
  }
}

}  // namespace
