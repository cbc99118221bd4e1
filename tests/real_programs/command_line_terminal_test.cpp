// The real programs asked on a real terminal (tmux at 80x25) for their help and version, and
// given an argument they do not take: each answers on the terminal as a shell command does and
// leaves the directory of drivers as it was.

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "scratch_directory.h"
#include "tmux_session.h"

namespace {

using test_support::read_bytes;
using test_support::scratch_directory;
using tmux_test::tmux_session;

// Every file of the directory with its bytes.
std::map<std::string, std::string> files_in(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    files[entry.path().filename().string()] = read_bytes(entry.path());
  return files;
}

struct asking {
  const char* program;
  const char* arguments;
  int status;
  const char* shown;  // a line the terminal shows afterwards
};

void PrintTo(const asking& a, std::ostream* out) {
  *out << a.program << " " << a.arguments;
}

class CommandLineTerminal : public testing::TestWithParam<asking> {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_P(CommandLineTerminal, AnswersAndLeavesTheDirectoryAsItWas) {
  const asking& a = GetParam();
  scratch_directory drivers("command-line");
  drivers.write("GENMIDI.ADD", "General MIDI\r\n");
  drivers.write("GENMIDI.ADV", "general midi driver");
  drivers.write("SB.COM", std::string(3, 'x') + "KARNEF" + std::string(3, 'x') + "Sound Blaster");
  const auto before = files_in(drivers.path());

  tmux_session tmux(tmux_test::quoted(a.program) + " " + a.arguments, drivers.path().string());
  ASSERT_TRUE(tmux.wait_for_exit()) << tmux.capture().text();
  EXPECT_EQ(tmux.exit_status(), a.status);
  EXPECT_TRUE(tmux.capture().contains(a.shown)) << tmux.capture().text();
  EXPECT_EQ(files_in(drivers.path()), before);
}

const asking askings[] = {
    {MIDI_SELECT_PROGRAM, "--help", 0, "  128+n  ended by signal n"},
    {MIDI_SELECT_PROGRAM, "--version", 0, "midi_select " SELECTOR_VERSION},
    {MIDI_SELECT_PROGRAM, "--drivers .", 2,
     "midi_select: unexpected argument '--drivers' (see midi_select --help)"},
    {SOUND_SELECT_PROGRAM, "--help", 0, "  128+n  ended by signal n"},
    {SOUND_SELECT_PROGRAM, "--version", 0, "sound_select " SELECTOR_VERSION},
    {SOUND_SELECT_PROGRAM, "SOUNDSEL.BAT", 2,
     "sound_select: unexpected argument 'SOUNDSEL.BAT' (see sound_select --help)"},
    // an answer that standard output does not take is an error, said on standard error
    {MIDI_SELECT_PROGRAM, "--help >/dev/full", 2, "midi_select: No space left on device"},
    {SOUND_SELECT_PROGRAM, "--version >&-", 2, "sound_select: Bad file descriptor"},
};

INSTANTIATE_TEST_SUITE_P(BothPrograms, CommandLineTerminal, testing::ValuesIn(askings),
                         [](const testing::TestParamInfo<asking>& instance) {
                           const std::string program = instance.param.program;
                           const std::string name = program.substr(program.rfind('/') + 1);
                           return name + "_" + std::to_string(instance.index);
                         });

}  // namespace
