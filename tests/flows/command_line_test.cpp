// The command line: what each argument asks for on POSIX and each command tail on DOS, and what
// both programs answer in-process (the help, the version, a refusal) without running their flow.

#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_line.h"
#include "exit_status.h"
#include "midi_select.h"
#include "program_run.h"
#include "sound_select.h"

namespace {

// Turns a request into a word, so that a failed EXPECT_STREQ prints "help" against "refuse" and
// not two bare numbers. The switch has no default: a value outside the four enumerators falls
// through to "?", which matches no expected name.
const char* name_of(command_request request) {
  switch (request) {
    case command_request::run:
      return "run";
    case command_request::help:
      return "help";
    case command_request::version:
      return "version";
    case command_request::refuse:
      return "refuse";
  }
  return "?";
}

struct posix_case {
  std::vector<const char*> arguments;  // after the program's name
  command_request expected;
};

TEST(CommandLine, PosixArgumentsAskForOneThingOrAreRefused) {
  const posix_case cases[] = {
      {{}, command_request::run},
      {{"--help"}, command_request::help},
      {{"--version"}, command_request::version},
      // Only the two long options, spelled in full, each alone.
      {{"-h"}, command_request::refuse},
      {{"-help"}, command_request::refuse},
      {{"--HELP"}, command_request::refuse},
      {{"--he"}, command_request::refuse},
      {{"--help="}, command_request::refuse},
      {{"--version "}, command_request::refuse},
      {{"help"}, command_request::refuse},
      {{"/?"}, command_request::refuse},
      {{""}, command_request::refuse},
      {{"-"}, command_request::refuse},
      {{"--"}, command_request::refuse},
      {{"--help", "--version"}, command_request::refuse},
      {{"--help", "x"}, command_request::refuse},
      {{"x", "--help"}, command_request::refuse},
      {{"--", "--help"}, command_request::refuse},
  };
  for (const posix_case& c : cases) {
    // Builds argv as main receives it: the program's name first, a null pointer last. The count
    // passed on leaves the null out, so {"--help", "x"} makes four entries and a count of 3, while
    // the empty row gives a count of 1.
    std::vector<const char*> argv = {"midi_select"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    argv.push_back(nullptr);
    std::ostringstream shown;
    // The quotes make an empty argument and the trailing blank of "--version " visible in a
    // failure message.
    for (const char* argument : c.arguments)
      shown << " '" << argument << "'";
    EXPECT_STREQ(name_of(posix_command_request(int(argv.size() - 1), argv.data())),
                 name_of(c.expected))
        << "arguments:" << shown.str();
  }
}

struct dos_case {
  // A std::string rather than a C string, because one row holds a NUL that has to count towards
  // the length.
  std::string tail;  // as DOS keeps it in the PSP, without the length byte and the CR
  command_request expected;
};

TEST(CommandLine, DosTailsRunOrAskForTheHelpOrAreRefused) {
  const dos_case cases[] = {
      {"", command_request::run},
      {" ", command_request::run},
      {"  \t ", command_request::run},
      {" /?", command_request::help},
      {"/?", command_request::help},  // SELMIDI/? typed without a blank
      {"\t/?\t", command_request::help},
      {"   /?   ", command_request::help},
      {" /", command_request::refuse},
      {" ?", command_request::refuse},
      {" /??", command_request::refuse},
      {" //?", command_request::refuse},
      {" /? /?", command_request::refuse},
      {" /?x", command_request::refuse},
      {" /h", command_request::refuse},
      {" --help", command_request::refuse},
      {" SOUND", command_request::refuse},
      {std::string(" /?\0", 4), command_request::refuse},  // a byte past the text counts
  };
  for (const dos_case& c : cases) {
    // The length goes along as a single byte, so a row's tail must stay within 255 characters or
    // the cast would cut its length.
    EXPECT_STREQ(name_of(dos_command_request(c.tail.data(), uint8_t(c.tail.size()))),
                 name_of(c.expected))
        << "tail '" << c.tail << "'";
  }
  // Only length bytes are read: what lies after them does not count.
  const char tail[] = " /?xyz";
  // Three bytes take in " /?" and stop before "xyz", so this is the help. With length 0 the same
  // text counts as an empty tail and the program runs.
  EXPECT_EQ(dos_command_request(tail, 3), command_request::help);
  EXPECT_EQ(dos_command_request(tail, 0), command_request::run);
}

// One in-process run of a program's shell, standard output and error captured.
struct answer {
  int status;
  std::string out, err;
  int flow_runs;
};

// counting_flow takes no arguments, so its count is kept in this global, which run_with sets back
// to zero before each run.
int flow_runs = 0;
int counting_flow() {
  // The flow returns 0, so a nonzero status in an answer can't have come from it.
  ++flow_runs;
  return 0;
}

// The vector is taken by value because the program's name and the closing null are added to it;
// the caller's rows stay as they were.
answer run_with(const program_about& about, std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), about.name);
  arguments.push_back(nullptr);
  flow_runs = 0;
  // Both captures start before the run and are both collected right after it. Google Test allows
  // one capture per stream at a time, so leaving one open would break the next call.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = run_program(about, counting_flow, int(arguments.size() - 1), arguments.data());
  answer result;
  result.out = testing::internal::GetCapturedStdout();
  result.err = testing::internal::GetCapturedStderr();
  result.status = status;
  result.flow_runs = flow_runs;
  return result;
}

// The parameter is a pointer to one program's description, so each TEST_P below runs once for
// every program listed in the instantiation.
class ProgramAnswers : public testing::TestWithParam<const program_about*> {};

TEST_P(ProgramAnswers, HelpTellsFilesKeysOptionsAndStatusesAndFitsTheTerminal) {
  const program_about& about = *GetParam();
  const answer help = run_with(about, {"--help"});
  EXPECT_EQ(help.status, 0);
  // The output must equal the description's help text exactly, so the checks below on names and
  // line widths hold for that text too.
  EXPECT_EQ(help.out, about.help);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.flow_runs, 0);

  const bool midi = strcmp(about.name, "midi_select") == 0;
  // The blanks around the status numbers are part of the match: "  2 " is not found inside "  255
  // ", so each status needs an entry of its own.
  std::vector<std::string> must_name = {
      "Usage: " + std::string(about.name) + " [--help | --version]",
      "--help",
      "--version",
      "Enter",
      "ESC",
      "Exit status:",
      "  0 ",
      "  2 ",
      "  3 ",
      "  255 ",
      "128+n"};
  for (const char* file :
       midi ? std::vector<const char*>{"X.ADD", "X.ADV", "VELTRO.ADV", "MIDISEL.BAT"}
            : std::vector<const char*>{"*.COM", "KARNEF", "SOUNDSEL.BAT"})
    must_name.push_back(file);
  if (midi) must_name.push_back("  4 ");  // the driver not copied whole
  for (const std::string& text : must_name)
    EXPECT_NE(help.out.find(text), std::string::npos) << "the help does not name " << text;

  // Every line fits an 80-column terminal without wrapping, and the text ends its last line.
  std::istringstream lines(help.out);
  // The count starts at zero and goes up after each line, hence the + 1 in the message. getline
  // drops the newline, so the limit of 79 is on the text alone.
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_LE(line.size(), 79u) << "line " << count + 1 << ": " << line;
  // getline also accepts a last line with no newline, so the loop above would not notice a missing
  // one.
  EXPECT_EQ(help.out.back(), '\n');
}

TEST_P(ProgramAnswers, VersionIsTheNameAndTheProjectVersion) {
  const program_about& about = *GetParam();
  const answer version = run_with(about, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string(about.name) + " " + SELECTOR_VERSION + "\n");
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.flow_runs, 0);
}

TEST_P(ProgramAnswers, AnyOtherArgumentIsRefusedWithOneLineNamingTheHelp) {
  const program_about& about = *GetParam();
  struct refusal {
    std::vector<const char*> arguments;
    const char* named;  // the argument the message names
  };
  // The message names the first argument that doesn't fit: after a valid "--help" that is "extra",
  // and after "--version" even "--help" counts as unexpected.
  const refusal refusals[] = {
      {{"-h"}, "-h"},
      {{""}, ""},
      {{"--help", "extra"}, "extra"},
      {{"--version", "--help"}, "--help"},
      {{"DRIVERS", "--help"}, "DRIVERS"},
      // an argument that would act on the terminal, or forge a line, is shown escaped
      {{"\x1b]2;owned\x07\nsound_select: ok"}, "\\x1b]2;owned\\x07\\nsound_select: ok"},
      {{"tab\there\\ \x7f\xc3\xa9"}, "tab\\there\\\\ \\x7f\\xc3\\xa9"},
  };
  for (const refusal& r : refusals) {
    const answer refused = run_with(about, r.arguments);
    // Reads the first argument, so each row needs at least one.
    SCOPED_TRACE(std::string("first argument '") + r.arguments[0] + "'");
    EXPECT_EQ(refused.status, exit_bad_argument);
    // Pins the number itself, which the help text lists, so that changing the constant alone fails
    // here.
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.flow_runs, 0);
    // Compares the whole of standard error, so a second line or a raw control byte would fail the
    // test.
    EXPECT_EQ(refused.err, std::string(about.name) + ": unexpected argument '" + r.named +
                               "' (see " + about.name + " --help)\n");
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramAnswers,
                         testing::Values(&midi_select::midi_select_about,
                                         &sound_select::sound_select_about),
                         [](const testing::TestParamInfo<const program_about*>& instance) {
                           // The program's name becomes part of the test's name, so it must be
                           // unique and hold only letters, digits and underscores, as Google Test
                           // requires.
                           return std::string(instance.param->name);
                         });

}  // namespace
