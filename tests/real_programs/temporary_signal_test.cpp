// Both real programs on a real terminal (tmux), ended by a signal while the temporary file that
// replaces a planted link exists or is being made: the temporary file is removed on the way out,
// the planted link and what it leads to stay as they were, and the status is the signal's. The
// signal is raised in the program at that moment by a preloaded shim.

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <string>
#include <tuple>
#include <vector>

#include "hostile_fixture.h"

namespace {

using hostile::fixture_tree;
using hostile::run_result;

struct replacement_point {
  const char* name;
  const char* program;
  const char* batch;   // the output file planted as a link
  bool hard_link;      // else a symbolic link
  const char* moment;  // TEMPORARY_SIGNAL_AT
};

const replacement_point points[] = {
    {"midi_hard_link_open", MIDI_SELECT_PROGRAM, "MIDISEL.BAT", true, "open"},
    {"midi_hard_link_fchmod", MIDI_SELECT_PROGRAM, "MIDISEL.BAT", true, "fchmod"},
    {"sound_symbolic_link_open", SOUND_SELECT_PROGRAM, "SOUNDSEL.BAT", false, "open"},
    {"sound_hard_link_fchmod", SOUND_SELECT_PROGRAM, "SOUNDSEL.BAT", true, "fchmod"},
};

// Dot-files of the working directory: a temporary file left behind would be one.
std::vector<std::string> dot_files(const std::string& directory) {
  std::vector<std::string> found;
  DIR* listing = opendir(directory.c_str());
  if (!listing) return {"(cannot list " + directory + ")"};
  while (const dirent* entry = readdir(listing))
    if (entry->d_name[0] == '.' && strcmp(entry->d_name, ".") && strcmp(entry->d_name, ".."))
      found.push_back(entry->d_name);
  closedir(listing);
  return found;
}

class TemporaryOnSignal : public ::testing::TestWithParam<std::tuple<replacement_point, int>> {};

TEST_P(TemporaryOnSignal, IsRemovedAndTheLinkStays) {
  if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const replacement_point& point = std::get<0>(GetParam());
  const int signal_number = std::get<1>(GetParam());
  fixture_tree tree;
  tree.write("SYNTH.ADD", "Synth\r\n");
  tree.write("SYNTH.ADV", "the synth driver");
  tree.write("SYNTH.COM", hostile::sound_driver("Synth"));
  tree.write("../outside/victim.txt", "precious");
  if (point.hard_link)
    tree.hard_link(point.batch, "../outside/victim.txt");
  else
    tree.link(point.batch, "../outside/victim.txt");
  // A sanitizer build must accept the shim ahead of its own runtime.
  const std::string command = std::string("env ASAN_OPTIONS=verify_asan_link_order=0 ") +
                              "LD_PRELOAD=" + hostile::quoted(TEMPORARY_SIGNAL_SHIM) +
                              " TEMPORARY_SIGNAL=" + std::to_string(signal_number) +
                              " TEMPORARY_SIGNAL_AT=" + point.moment + " " +
                              hostile::quoted(point.program);
  const run_result result =
      hostile::run(command, tree.work(), "Drivers Available",
                   [](tmux_test::tmux_session& terminal) { terminal.send_keys({"Enter"}); });
  ASSERT_TRUE(result.listed) << result.list_screen.dump();
  ASSERT_TRUE(result.ended) << "the program did not end";
  EXPECT_EQ(result.status, 128 + signal_number);
  EXPECT_EQ(dot_files(tree.work()), std::vector<std::string>{}) << "a temporary file stayed";
  EXPECT_EQ(tree.read(point.batch), "precious") << "the planted link is still in place";
  EXPECT_EQ(tree.is_regular_file(point.batch), point.hard_link);
  EXPECT_EQ(tree.read("../outside/victim.txt"), "precious");
  EXPECT_EQ(result.terminal_state, hostile::plain_terminal_state());
}

std::string case_name(const ::testing::TestParamInfo<TemporaryOnSignal::ParamType>& param) {
  return std::string(std::get<0>(param.param).name) + "_" + sigabbrev_np(std::get<1>(param.param));
}

INSTANTIATE_TEST_SUITE_P(Replacements, TemporaryOnSignal,
                         ::testing::Combine(::testing::ValuesIn(points),
                                            ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGUSR1)),
                         case_name);

}  // namespace
