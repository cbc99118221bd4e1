// Both real programs under valgrind's memcheck, on a real terminal (tmux), for a choice and for
// ESC: no memory error, no leak, and nothing still reachable at the end but what the design
// keeps to the end: sound_select's description block (the terminal library's own tables are
// suppressed, valgrind_terminfo.supp).
// No file is left open but the standard ones.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "hostile_fixture.h"

namespace {

using hostile::fixture_tree;
using hostile::run_result;

// valgrind's status when it found an error, leaks of the kinds named below included.
constexpr int valgrind_error_status = 99;

bool valgrind_available() {
  return system("valgrind --version >/dev/null 2>&1") == 0;
}

std::string read_whole(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The log's lines without valgrind's "==pid== " prefix.
std::vector<std::string> log_lines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  const std::regex prefix("^==[0-9]+== ?");
  for (std::string line; std::getline(in, line);)
    lines.push_back(std::regex_replace(line, prefix, ""));
  return lines;
}

// Each "still reachable" loss record: its first line and its allocation stack.
std::vector<std::string> reachable_records(const std::vector<std::string>& lines) {
  std::vector<std::string> records;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("are still reachable in loss record") == std::string::npos) continue;
    std::string record = lines[i];
    for (++i; i < lines.size() && !lines[i].empty(); ++i)
      record += "\n" + lines[i];
    records.push_back(record);
  }
  return records;
}

// Descriptors open at the end that the program opened itself (not inherited ones).
std::vector<std::string> own_open_descriptors(const std::vector<std::string>& lines) {
  std::vector<std::string> open;
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].rfind("Open file descriptor", 0) == 0 &&
        lines[i + 1].find("inherited from parent") == std::string::npos)
      open.push_back(lines[i] + " " + lines[i + 1]);
  return open;
}

struct valgrind_case {
  const char* name;
  const char* program;
  const char* caption;
  std::vector<std::string> keys;
  const char* advisory;  // text to wait for before one more key, or null
  bool keeps_description_block;
};

std::ostream& operator<<(std::ostream& out, const valgrind_case& c) {
  return out << c.name;
}

class UnderValgrind : public ::testing::TestWithParam<valgrind_case> {
 protected:
  void SetUp() override {
    if (PROGRAMS_SANITIZED) GTEST_SKIP() << "the programs are built with sanitizers";
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    if (!valgrind_available()) GTEST_SKIP() << "valgrind is not installed";
    tree.write("GENMIDI.ADD", "General MIDI\r\n");
    tree.write("GENMIDI.ADV", "general midi driver");
    tree.write("TANDY.ADD", "Tandy 3-voice\r\n");
    tree.write("TANDY.ADV", std::string(70000, 'T'));  // two chunks of the copy
    tree.write("SB.COM", hostile::sound_driver("Sound Blaster"));
    tree.write("PLAIN.COM", "MZ no signature");
  }
  fixture_tree tree;
};

TEST_P(UnderValgrind, NoErrorNoLeakNoOpenFile) {
  const valgrind_case& c = GetParam();
  const std::string log_path = tree.root() + "/valgrind.log";
  const std::string command =
      "valgrind --leak-check=full --show-leak-kinds=all"
      " --errors-for-leak-kinds=definite,indirect,possible"
      " --track-fds=yes --suppressions=" VALGRIND_SUPPRESSIONS " --error-exitcode=" +
      std::to_string(valgrind_error_status) + " --log-file=" + hostile::quoted(log_path) + " " +
      hostile::quoted(c.program);
  const run_result result =
      hostile::run(command, tree.work(), c.caption, [&](tmux_test::tmux_session& terminal) {
        terminal.send_keys(c.keys);
        if (!c.advisory) return;
        ASSERT_TRUE(terminal.wait_for_text(c.advisory, hostile::patience));
        terminal.send_keys({"Enter"});
      });
  ASSERT_TRUE(result.listed) << result.list_screen.dump();
  ASSERT_TRUE(result.ended);
  const std::string log = read_whole(log_path);
  EXPECT_EQ(result.status, 0) << log;
  EXPECT_NE(log.find("ERROR SUMMARY: 0 errors"), std::string::npos) << log;

  const std::vector<std::string> lines = log_lines(log);
  bool description_block_seen = false;
  for (const std::string& record : reachable_records(lines)) {
    // By its function, so that a build without debug information is recognised too.
    const bool description_block = record.find("scan_digital_drivers") != std::string::npos;
    description_block_seen = description_block_seen || description_block;
    EXPECT_TRUE(description_block) << "still reachable, but not kept by design:\n" << record;
  }
  EXPECT_EQ(description_block_seen, c.keeps_description_block) << log;
  EXPECT_TRUE(own_open_descriptors(lines).empty()) << log;
  if (c.advisory) {
    EXPECT_EQ(tree.read("VELTRO.ADV"), std::string(70000, 'T'));
  }
}

std::string case_name(const ::testing::TestParamInfo<valgrind_case>& param) {
  return param.param.name;
}

// The sorted MIDI list: General MIDI, Tandy 3-voice.
const valgrind_case cases[] = {
    {"midi_choice_with_advisory_and_copy",
     MIDI_SELECT_PROGRAM,
     "Midi Drivers Available",
     {"Down", "Enter"},
     "Press any key to continue.",
     false},
    {"midi_escape", MIDI_SELECT_PROGRAM, "Midi Drivers Available", {"Escape"}, nullptr, false},
    {"sound_choice", SOUND_SELECT_PROGRAM, "Sound Drivers Available", {"Enter"}, nullptr, true},
    {"sound_escape", SOUND_SELECT_PROGRAM, "Sound Drivers Available", {"Escape"}, nullptr, true},
};

INSTANTIATE_TEST_SUITE_P(Programs, UnderValgrind, ::testing::ValuesIn(cases), case_name);

}  // namespace
