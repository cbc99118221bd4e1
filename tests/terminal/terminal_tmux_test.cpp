// The terminal backend on a real terminal: the demo program (terminal_demo_main.cpp)
// driven in tmux, checked from the captured screen, its exit status and the terminal's modes.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cp437_unicode.h"
#include "tmux_session.h"

using tmux_test::pane_screen;
using tmux_test::tmux_session;

namespace {

// Where the demo draws: the glyph grid (code = 16 * row + column, light grey on black) and
// the attribute grid ('x' in attribute 16 * row + column).
constexpr int grid_left = 3, grid_top = 3, colours_left = 23, colours_top = 3;
const std::string demo = TERMINAL_DEMO;

class TerminalTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    char name[] = "/tmp/terminal_tmux.XXXXXX";
    ASSERT_TRUE(mkdtemp(name));
    directory_ = name;
  }
  void TearDown() override {
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }

  // Starts the demo; prefix comes before it on the command line: NAME=VALUE pairs for its
  // environment, or a program that runs it.
  std::unique_ptr<tmux_session> start(const std::string& prefix = "") {
    auto tmux = std::make_unique<tmux_session>("ulimit -c 0; " + prefix + " " + demo, directory_);
    EXPECT_TRUE(tmux->wait_for_text("keys read: 0")) << tmux->capture().text();
    return tmux;
  }

  // Sends one key and waits until the demo has logged it; returns the key code it read.
  static int key_read_after(tmux_session& tmux, const std::function<void()>& send) {
    const std::string before = count_text(tmux.capture());
    send();
    int key = -1;
    tmux.wait_for([&](const pane_screen& screen) {
      const std::string now = count_text(screen);
      if (now == before) return false;
      key = atoi(now.substr(now.find("last key: ") + 10).c_str());
      return true;
    });
    return key;
  }

  static std::string count_text(const pane_screen& screen) { return screen.row_text(21); }

  // Starts the demo as the foreground job of a shell with job control, where a stop signal
  // really stops it (the pane's own shell has none).
  std::unique_ptr<tmux_session> start_as_job() { return start(FOREGROUND_JOB); }

  // The fields of /proc/<pid>/stat after the command's name: state, parent, group, session,
  // terminal, the terminal's foreground group.
  struct process_status {
    std::string state;
    int parent = 0, group = 0, session = 0, terminal = 0, foreground = 0;
  };
  static process_status status_of(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    process_status status;
    if (line.rfind(')') == std::string::npos) return status;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    fields >> status.state >> status.parent >> status.group >> status.session >> status.terminal >>
        status.foreground;
    return status;
  }

  // The terminal's foreground process group (the demo's, when it runs as a job).
  static int foreground_group(tmux_session& tmux) {
    return status_of(tmux.program_pid()).foreground;
  }

  // The modes a shell's terminal has: line editing, echo, signals and output translation on.
  static bool modes_are_sane(const std::string& modes) {
    const std::set<std::string> settings = tmux_test::set_modes(modes);
    for (const char* mode : {"icanon", "echo", "isig", "opost", "onlcr", "icrnl", "ixon"})
      if (!settings.count(mode)) return false;
    return true;
  }

  std::string directory_;
};

TEST_F(TerminalTmux, AllGlyphsAndAttributesShowAsTheyAre) {
  auto tmux = start();
  const pane_screen screen = tmux->capture();
  for (int code = 0; code < 256; ++code) {
    const tmux_test::pane_cell& glyph = screen.at(grid_left + code % 16, grid_top + code / 16);
    EXPECT_EQ(glyph.character, code == 0 ? ' ' : code) << "glyph of code " << code;
    EXPECT_EQ(glyph.attribute, 0x07) << "glyph of code " << code;
    const tmux_test::pane_cell& colour =
        screen.at(colours_left + code % 16, colours_top + code / 16);
    EXPECT_EQ(colour.glyph, "x");
    EXPECT_EQ(colour.attribute, code) << "attribute " << code;
    EXPECT_FALSE(colour.default_foreground || colour.default_background) << code;
  }
  EXPECT_EQ(screen.at(grid_left - 1, grid_top - 1).glyph, "┌");
  EXPECT_EQ(screen.at(colours_left + 16, colours_top + 16).glyph, "╝");
  EXPECT_EQ(screen.at(1, 1).attribute, 0x1F);
  EXPECT_EQ(tmux->pane_format("#{alternate_on}"), "0");
}

TEST_F(TerminalTmux, KeysArriveAsDosCodes) {
  auto tmux = start();
  const struct {
    const char* key;
    int code;
  } keys[] = {{"Up", 328},  {"Down", 336},  {"Left", 331},  {"Right", 333}, {"Home", 327},
              {"End", 335}, {"PPage", 329}, {"NPage", 337}, {"IC", 338},    {"DC", 339},
              {"F1", 315},  {"F2", 316},    {"F5", 319},    {"F10", 324},   {"F11", 389},
              {"F12", 390}, {"Enter", 13},  {"C-c", 3},     {"BSpace", 8},  {"Tab", 9},
              {"C-\\", 28}, {"b", 'b'},     {"C-Up", 397},  {"M-x", 301}};
  for (const auto& key : keys)
    EXPECT_EQ(key_read_after(*tmux, [&] { tmux->send_keys({key.key}); }), key.code) << key.key;
  EXPECT_FALSE(tmux->exited()) << "Ctrl-C and Ctrl-\\ are keys, not signals";
}

TEST_F(TerminalTmux, OtherTerminalsSequencesArriveAsTheSameKeys) {
  auto tmux = start();
  const struct {
    const char* bytes;
    int code;
  } sequences[] = {{"\x1b[[A", 315},  // the Linux console's F1
                   {"\x1bOA", 328},   // Up in application mode
                   {"\x1b[1~", 327},  // Home as tmux and the Linux console send it
                   {"\x1b[11~", 315}};
  for (const auto& sequence : sequences)
    EXPECT_EQ(key_read_after(*tmux, [&] { tmux->send_bytes(sequence.bytes); }), sequence.code);
  // A report that is no key is dropped whole: the next key follows, no ESC before it.
  EXPECT_EQ(key_read_after(*tmux, [&] { tmux->send_bytes("\x1b[99~z"); }), 'z');
  EXPECT_EQ(tmux->capture().row_text(21).find("keys read: 5"), 0u);
}

TEST_F(TerminalTmux, ALoneEscapeIsTheEscapeKey) {
  auto tmux = start();
  EXPECT_EQ(key_read_after(*tmux, [&] { tmux->send_bytes("\x1b"); }), 27);
  // The key after it stays a key of its own.
  EXPECT_EQ(key_read_after(*tmux, [&] { tmux->send_keys({"b"}); }), 'b');
  EXPECT_EQ(key_read_after(*tmux, [&] { tmux->send_keys({"Escape"}); }), 27);
}

// ESCDELAY=1000, as on a slow link: an arrow whose bytes come 300 ms apart is still the arrow.
TEST_F(TerminalTmux, EscdelaySetsTheWaitForALoneEscape) {
  auto tmux = start("ESCDELAY=1000");
  EXPECT_EQ(key_read_after(*tmux,
                           [&] {
                             tmux->send_bytes("\x1b");
                             std::this_thread::sleep_for(std::chrono::milliseconds(300));
                             tmux->send_bytes("[A");
                           }),
            328);
}

TEST_F(TerminalTmux, ScreenTextStaysAfterANormalEnd) {
  auto tmux = start();
  tmux->send_keys({"q"});
  ASSERT_TRUE(tmux->wait_for_exit());
  EXPECT_EQ(tmux->exit_status(), 0);
  const pane_screen screen = tmux->capture();
  EXPECT_TRUE(screen.contains("terminal demo")) << screen.text();
  EXPECT_EQ(screen.at(grid_left + 1, grid_top).glyph, "☺");
  EXPECT_EQ(tmux->pane_format("#{cursor_flag}"), "1");
  EXPECT_EQ(tmux->pane_format("#{cursor_y} #{cursor_x}"), "21 0")
      << "the shell's line is the one below the last line written";
  EXPECT_TRUE(modes_are_sane(tmux->terminal_modes_after())) << tmux->terminal_modes_after();
}

TEST_F(TerminalTmux, AClearedScreenEndsAsACleanTerminal) {
  auto tmux = start();
  tmux->send_keys({"0", "Q"});  // the cursor hidden, then the screen cleared
  ASSERT_TRUE(tmux->wait_for_exit());
  const pane_screen screen = tmux->capture();
  for (const tmux_test::pane_cell& cell : screen.cells) {
    ASSERT_EQ(cell.glyph, " ");
    ASSERT_TRUE(cell.default_background) << "a colour left behind";
  }
  EXPECT_EQ(tmux->pane_format("#{cursor_flag} #{cursor_y} #{cursor_x}"), "1 0 0");
  EXPECT_TRUE(modes_are_sane(tmux->terminal_modes_after()));
}

TEST_F(TerminalTmux, ExitFromInsideTheFlowGivesTheTerminalBack) {
  auto tmux = start();
  tmux->send_keys({"0", "x"});
  ASSERT_TRUE(tmux->wait_for_exit());
  EXPECT_EQ(tmux->exit_status(), 7);
  EXPECT_TRUE(tmux->capture().contains("terminal demo"));
  EXPECT_EQ(tmux->pane_format("#{cursor_flag}"), "1");
  EXPECT_TRUE(modes_are_sane(tmux->terminal_modes_after()));
}

TEST_F(TerminalTmux, EndingSignalsGiveTheTerminalBack) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGABRT}) {
    SCOPED_TRACE(strsignal(signal_number));
    auto tmux = start();
    tmux->send_keys({"0"});  // hide the cursor, so showing it again is seen
    tmux->wait_for_text("keys read: 1");
    tmux->signal_program(signal_number);
    ASSERT_TRUE(tmux->wait_for_exit());
    EXPECT_EQ(tmux->exit_status(), 128 + signal_number);
    EXPECT_TRUE(tmux->capture().contains("terminal demo"));
    EXPECT_EQ(tmux->pane_format("#{cursor_flag} #{alternate_on}"), "1 0");
    EXPECT_TRUE(modes_are_sane(tmux->terminal_modes_after()));
  }
}

TEST_F(TerminalTmux, AStopGivesTheTerminalBackAndContinuingTakesItAgain) {
  auto tmux = start_as_job();
  const int job = foreground_group(*tmux);
  ASSERT_GT(job, 0);
  ASSERT_NE(job, tmux->program_pid()) << "the demo runs in a group of its own";
  kill(-job, SIGTSTP);
  ASSERT_TRUE(tmux->wait_for([&](const pane_screen&) { return status_of(job).state == "T"; }))
      << "stopped";
  ASSERT_TRUE(tmux->wait_for([&](const pane_screen&) {
    return modes_are_sane(tmux->terminal_modes_now());
  })) << tmux->terminal_modes_now();
  EXPECT_EQ(tmux->pane_format("#{cursor_flag}"), "1");
  kill(-job, SIGCONT);
  ASSERT_EQ(key_read_after(*tmux, [&] { tmux->send_keys({"C-c"}); }), 3)
      << "raw again: Ctrl-C is a key";
  EXPECT_FALSE(modes_are_sane(tmux->terminal_modes_now()));
  EXPECT_TRUE(tmux->capture().contains("terminal demo"));
}

// A program that no job-control shell started is in an orphaned process group: the system
// discards a stop signal sent to it, and no continue follows.
TEST_F(TerminalTmux, AStopThatDoesNotHappenLeavesTheTerminalHeld) {
  auto tmux = start();
  tmux->signal_program(SIGTSTP);
  EXPECT_EQ(key_read_after(*tmux, [&] { tmux->send_keys({"C-c"}); }), 3)
      << "still raw: Ctrl-C is a key";
  EXPECT_FALSE(tmux->exited());
  EXPECT_FALSE(modes_are_sane(tmux->terminal_modes_now()));
  EXPECT_TRUE(tmux->capture().contains("terminal demo"));
}

TEST_F(TerminalTmux, OutputThatIsNoTerminalIsRefused) {
  auto tmux = std::make_unique<tmux_session>(demo + " > out.txt", directory_);
  ASSERT_TRUE(tmux->wait_for_exit());
  EXPECT_EQ(tmux->exit_status(), 2);
  EXPECT_TRUE(tmux->capture().contains("needs a terminal")) << "the message on stderr";
  EXPECT_EQ(std::filesystem::file_size(directory_ + "/out.txt"), 0u);
}

TEST_F(TerminalTmux, TerminalTypesThatCannotBeUsedAreRefused) {
  const struct {
    const char* setting;
    const char* message;
  } types[] = {{"env -u TERM", "unknown terminal type \"\""},
               {"TERM=no-such-terminal", "unknown terminal type \"no-such-terminal\""},
               {"TERM=dumb", "terminal type \"dumb\" cannot place the cursor"},
               // a TERM that would set the window title and forge a line: shown escaped
               {"TERM=\"$(printf '\\033]2;owned\\007\\nforged')\"",
                "unknown terminal type \"\\x1b]2;owned\\x07\\nforged\" (TERM)"}};
  for (const auto& type : types) {
    auto tmux = std::make_unique<tmux_session>(std::string(type.setting) + " " + demo, directory_);
    ASSERT_TRUE(tmux->wait_for_exit()) << type.setting;
    EXPECT_EQ(tmux->exit_status(), 2) << type.setting;
    EXPECT_TRUE(tmux->capture().contains(type.message)) << tmux->capture().text();
    EXPECT_NE(tmux->pane_format("#{pane_title}"), "owned");
    EXPECT_TRUE(std::filesystem::is_empty(directory_));
  }
}

TEST_F(TerminalTmux, AbortGivesTheTerminalBack) {
  auto tmux = start();
  tmux->send_keys({"a"});
  ASSERT_TRUE(tmux->wait_for_exit());
  EXPECT_EQ(tmux->exit_status(), 128 + SIGABRT);
  EXPECT_TRUE(modes_are_sane(tmux->terminal_modes_after()));
}

TEST_F(TerminalTmux, CursorTypesShowAtTheConsoleCursor) {
  auto tmux = start();
  tmux->send_keys({"0"});
  ASSERT_TRUE(tmux->wait_for_text("keys read: 1"));
  EXPECT_EQ(tmux->pane_format("#{cursor_flag}"), "0");
  tmux->send_keys({"2"});
  ASSERT_TRUE(tmux->wait_for_text("keys read: 2"));
  // The demo leaves the console cursor after its "keys read" line: "...last key: 50   ".
  const std::string line = "keys read: 2, last key: 50   ";
  EXPECT_EQ(tmux->pane_format("#{cursor_flag} #{cursor_y} #{cursor_x}"),
            "1 20 " + std::to_string(line.size()));
}

// Too narrow for the screen: the message, naming the size the demo's screen needs (three of its
// rows repeat the row above), while keys still reach the program.
TEST_F(TerminalTmux, ASmallTerminalShowsTheMessageAndKeepsTheKeys) {
  auto tmux = std::make_unique<tmux_session>(demo, directory_, 70, 20);
  ASSERT_TRUE(tmux->wait_for_text("needs a terminal of at least 80x22")) << tmux->capture().text();
  tmux->send_keys({"b"});
  tmux->resize(80, 25);
  ASSERT_TRUE(tmux->wait_for_text("keys read: 1, last key: 98")) << tmux->capture().text();
  EXPECT_EQ(tmux->capture().at(grid_left + 1, grid_top).glyph, "☺");
}

// However narrow the terminal, the message is all there, broken between words.
TEST_F(TerminalTmux, TheSizeMessageIsNeverCut) {
  auto tmux = start();
  for (int columns : {58, 30, 12}) {
    SCOPED_TRACE(columns);
    tmux->resize(columns, 20);
    ASSERT_TRUE(tmux->wait_for_text(std::to_string(columns) + "x20:")) << tmux->capture().text();
    const pane_screen screen = tmux->capture();
    std::string words;
    for (int row = 1; row <= screen.rows; ++row) {
      std::istringstream line(screen.row_text(row));
      for (std::string word; line >> word;)
        words += word + " ";
    }
    EXPECT_EQ(words, "This screen needs a terminal of at least 80x22 characters. This one has " +
                         std::to_string(columns) + "x20: please make it larger. ")
        << screen.text();
  }
}

TEST_F(TerminalTmux, ASignalWhileTooSmallLeavesTheMessageAndAFreshLine) {
  auto tmux = std::make_unique<tmux_session>(demo, directory_, 70, 20);
  ASSERT_TRUE(tmux->wait_for_text("needs a terminal of at least 80x22"));
  tmux->signal_program(SIGTERM);
  ASSERT_TRUE(tmux->wait_for_exit());
  EXPECT_EQ(tmux->exit_status(), 128 + SIGTERM);
  const pane_screen screen = tmux->capture();
  EXPECT_TRUE(screen.contains("needs a terminal of at least 80x22"));
  // The shell writes on the line below the message ("Terminated", then its prompt).
  EXPECT_EQ(screen.row_text(2).find("This one has 70x20"), 0u) << screen.text();
  EXPECT_EQ(tmux->pane_format("#{cursor_flag} #{cursor_x}"), "1 0");
  EXPECT_TRUE(modes_are_sane(tmux->terminal_modes_after()));
}

TEST_F(TerminalTmux, AResizeRedrawsTheWholeScreen) {
  auto tmux = start();
  tmux->resize(100, 30);
  tmux->send_keys({"b"});
  ASSERT_TRUE(tmux->wait_for_text("keys read: 1"));
  tmux->resize(80, 25);
  tmux->send_keys({"c"});
  ASSERT_TRUE(tmux->wait_for_text("keys read: 2"));
  const pane_screen screen = tmux->capture();
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(screen.at(grid_left + code % 16, grid_top + code / 16).character, code);
}

// Without UTF-8 the frames are drawn in the terminal's line-drawing set, which terminals whose
// entry shifts to it with SO only show once the entry's enacs has designated it; the capture
// gives its cells back as the lines they draw (double lines as single ones). Everything else is
// ASCII.
TEST_F(TerminalTmux, WithoutUtf8FramesUseTheLineDrawingSet) {
  for (const char* type : {"tmux-256color", "screen-256color", "vt100", "xterm-256color"}) {
    SCOPED_TRACE(type);
    auto tmux = start(std::string("LC_ALL=C TERM=") + type);
    const pane_screen screen = tmux->capture();
    EXPECT_EQ(screen.at(grid_left - 1, grid_top - 1).glyph, "┌") << screen.text();
    EXPECT_EQ(screen.at(grid_left, grid_top - 1).glyph, "─");
    EXPECT_EQ(screen.at(grid_left + 16, grid_top + 2).glyph, "│");
    EXPECT_EQ(screen.at(colours_left + 16, colours_top + 16).glyph, "┘") << "double as single";
    for (int code = 0; code < 256; ++code) {
      const std::string& glyph = screen.at(grid_left + code % 16, grid_top + code / 16).glyph;
      const char letter = cp437_line_drawing_letter(uint8_t(code));
      const bool frame_piece = letter && strchr("jklmnqtuvwx", letter);
      if (letter) {  // a line; a bullet, an arrow...: the set's glyph where the entry has it
        EXPECT_TRUE(!frame_piece || glyph.size() == 3u) << "code " << code << " as a line";
        continue;
      }
      ASSERT_EQ(glyph.size(), 1u) << "code " << code;
      EXPECT_TRUE(glyph[0] >= 0x20 && glyph[0] < 0x7F) << "code " << code;
      if (code >= 0x20 && code < 0x7F) {
        EXPECT_EQ(glyph[0], code);
      }
    }
    EXPECT_EQ(screen.at(grid_left + 1, grid_top).glyph, "o") << "the face as ASCII";
    EXPECT_EQ(screen.at(grid_left + 0x82 % 16, grid_top + 0x82 / 16).glyph, "e");
  }
}

TEST_F(TerminalTmux, WithoutColoursLighterBackgroundsAreReversed) {
  auto tmux = start("TERM=xterm-mono");
  const pane_screen screen = tmux->capture();
  const auto colour_cell = [&](int attribute) -> const tmux_test::pane_cell& {
    return screen.at(colours_left + attribute % 16, colours_top + attribute / 16);
  };
  EXPECT_TRUE(colour_cell(0x70).reverse) << "black on light grey, the list";
  EXPECT_FALSE(colour_cell(0x0F).reverse) << "white on black, the bar";
  EXPECT_TRUE(colour_cell(0x0F).bold);
  EXPECT_FALSE(colour_cell(0x4F).reverse) << "white on red, the indicator";
  EXPECT_TRUE(colour_cell(0x4F).bold);
}

// Standard input or output not a terminal: one line on stderr, status 2, the directory
// untouched. No tmux needed.
TEST(TerminalNoTerminal, RefusesWithStatusTwo) {
  char name[] = "/tmp/terminal_none.XXXXXX";
  ASSERT_TRUE(mkdtemp(name));
  const std::string directory = name;
  const std::string command = "cd " + directory + " && " + demo + " < /dev/null > out.txt 2> ../" +
                              std::filesystem::path(directory).filename().string() + ".err";
  const int status = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  const std::string error_file = directory + ".err";
  std::string message;
  if (FILE* in = fopen(error_file.c_str(), "r")) {
    char line[512];
    while (fgets(line, sizeof line, in))
      message += line;
    fclose(in);
  }
  EXPECT_NE(message.find("needs a terminal"), std::string::npos) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"out.txt"}) << "only the shell's redirection";
  EXPECT_EQ(std::filesystem::file_size(directory + "/out.txt"), 0u);
  std::filesystem::remove_all(directory);
  std::filesystem::remove(error_file);
}

}  // namespace
