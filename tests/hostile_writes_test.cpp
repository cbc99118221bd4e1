// Every change that a run of either real program makes to the file system, seen from outside
// through strace: it names only the program's own output files, by their bare names in the
// current directory, even with links planted under those names. Together with the listing of
// the fixture around the working directory (hostile_directory_test.cpp) this shows that nothing
// is written anywhere else.

#include <gtest/gtest.h>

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

// Each change in the trace: the call and its first path argument.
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
    changes.push_back(name + " " + target);
  }
  return changes;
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

  // The changes of one run with a choice; the trace goes outside the working directory.
  std::vector<std::string> traced_changes(const char* program) {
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
    return changes_in(test_support::read_bytes(trace_path));
  }

  fixture_tree tree;
};

TEST_F(HostileWrites, MidiSelectChangesOnlyItsOutputFilesByTheirBareNames) {
  // The planted links are removed first, then the files created anew: never written through.
  const std::vector<std::string> expected = {"unlink VELTRO.ADV", "openat VELTRO.ADV",
                                             "unlink MIDISEL.BAT", "openat MIDISEL.BAT"};
  EXPECT_EQ(traced_changes(MIDI_SELECT_PROGRAM), expected);
  EXPECT_EQ(tree.read("../outside/victim.txt"), "precious");
}

TEST_F(HostileWrites, SoundSelectChangesOnlyItsBatchFileByItsBareName) {
  const std::vector<std::string> expected = {"unlink SOUNDSEL.BAT", "openat SOUNDSEL.BAT"};
  EXPECT_EQ(traced_changes(SOUND_SELECT_PROGRAM), expected);
}

}  // namespace
