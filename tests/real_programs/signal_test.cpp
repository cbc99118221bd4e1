// Both real programs on a real terminal (tmux), ended from outside by SIGTERM, SIGHUP and SIGINT
// while they wait at the menu, at the advisory and at the disk error prompt, and by a crash
// signal at the menu. Each way out must give the terminal back as it was, end with the status a
// shell reports for the signal (128 + n), and leave the output files as they were: none of them
// was being written at any of these waits.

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

// Where the program waits when the signal comes.
struct waiting_point {
  const char* name;
  const char* program;
  std::vector<std::string> keys;  // sent once the list shows
  const char* shown;              // the text that tells the program waits there
  const char* failing_file;       // every open of it fails with EIO, or null
};

const waiting_point waiting_points[] = {
    {"midi_menu", MIDI_SELECT_PROGRAM, {}, "Midi Drivers Available", nullptr},
    {"midi_advisory", MIDI_SELECT_PROGRAM, {"Enter"}, "Press any key to continue.", nullptr},
    // After the advisory, the copy cannot create the installed driver: the prompt shows before
    // anything is written.
    {"midi_disk_error_prompt",
     MIDI_SELECT_PROGRAM,
     {"Enter", "x"},
     "A disk error has occured!",
     "VELTRO.ADV"},
    {"sound_menu", SOUND_SELECT_PROGRAM, {}, "Sound Drivers Available", nullptr},
    {"sound_disk_error_prompt",
     SOUND_SELECT_PROGRAM,
     {"Enter"},
     "A disk error has occured!",
     "SOUNDSEL.BAT"},
};

std::ostream& operator<<(std::ostream& out, const waiting_point& point) {
  return out << point.name;
}

const char old_batch[] = "OLD\r\n";
const char old_driver[] = "the driver installed before";

class Signal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    tree.write("TANDY.ADD", "Tandy 3-voice\r\n");  // the only MIDI driver, with its advisory
    tree.write("TANDY.ADV", "the tandy driver");
    tree.write("SB.COM", hostile::sound_driver("Sound Blaster"));
    tree.write("MIDISEL.BAT", old_batch);
    tree.write("SOUNDSEL.BAT", old_batch);
    tree.write("VELTRO.ADV", old_driver);
  }

  // Runs the program to the waiting point, sends the signal, and checks the way out.
  void end_with_signal(const waiting_point& point, int signal_number) {
    // A sanitizer build must accept the shim ahead of its own runtime.
    std::string command = "env ASAN_OPTIONS=verify_asan_link_order=0 ";
    if (point.failing_file)
      command += std::string("LD_PRELOAD=") + hostile::quoted(OPEN_FAULT_SHIM) +
                 " PROMPT_FAULT_NAME=" + point.failing_file + " PROMPT_FAULT_TIMES=1000000 ";
    command += hostile::quoted(point.program);
    const char* caption = "Drivers Available";  // the list box of either program
    bool reached = false;
    const run_result result =
        hostile::run(command, tree.work(), caption, [&](tmux_test::tmux_session& terminal) {
          terminal.send_keys(point.keys);
          reached = terminal.wait_for_text(point.shown, hostile::patience);
          terminal.signal_program(signal_number);
        });
    ASSERT_TRUE(result.listed) << result.list_screen.dump();
    ASSERT_TRUE(reached) << point.shown << " never showed";
    ASSERT_TRUE(result.ended) << "the program did not end";
    EXPECT_EQ(result.status, 128 + signal_number);
    EXPECT_EQ(result.terminal_state, hostile::plain_terminal_state());
    EXPECT_TRUE(result.text_after_is_plain) << "colours left behind:\n"
                                            << result.last_screen.dump();
    EXPECT_TRUE(result.last_screen.contains(point.shown)) << "the last screen stays visible";
    EXPECT_EQ(tree.read("MIDISEL.BAT"), old_batch);
    EXPECT_EQ(tree.read("SOUNDSEL.BAT"), old_batch);
    EXPECT_EQ(tree.read("VELTRO.ADV"), old_driver);
  }

  fixture_tree tree;
};

class EndingSignal : public Signal,
                     public ::testing::WithParamInterface<std::tuple<waiting_point, int>> {};

TEST_P(EndingSignal, GivesTheTerminalBackAndWritesNothing) {
  end_with_signal(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

std::string case_name(const ::testing::TestParamInfo<EndingSignal::ParamType>& param) {
  return std::string(std::get<0>(param.param).name) + "_" + sigabbrev_np(std::get<1>(param.param));
}

INSTANTIATE_TEST_SUITE_P(Waits, EndingSignal,
                         ::testing::Combine(::testing::ValuesIn(waiting_points),
                                            ::testing::Values(SIGTERM, SIGHUP, SIGINT)),
                         case_name);

TEST_F(Signal, CrashSignalAtTheMenuGivesTheTerminalBackToo) {
  end_with_signal(waiting_points[0], SIGSEGV);
}

TEST_F(Signal, CrashSignalAtTheDiskErrorPromptGivesTheTerminalBackToo) {
  end_with_signal(waiting_points[4], SIGSEGV);
}

}  // namespace
