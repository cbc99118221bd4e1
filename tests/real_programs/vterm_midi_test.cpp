// The real midi_select on libvterm, for each terminal type and locale (vterm_program.h).

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "midi_select.h"
#include "vterm_program.h"

namespace {

using namespace std::chrono_literals;
using vterm_program::down;
using vterm_program::enter;
using vterm_program::escape;
using vterm_program::finish;
using vterm_program::ProgramOnLibvterm;
using vterm_program::read_into;
using vterm_program::up;

// Plays fixed key scripts to the MIDI selector, once in-process and once as the built program, and
// compares the screens.
const vterm_program::selector midi = {MIDI_SELECT_PROGRAM, "midi", midi_select::run_midi_select};

TEST_P(ProgramOnLibvterm, MidiSelectScrollsToTheTandyDriverAndItsAdvisory) {
  std::vector<int> keys(17, down);
  // With the 17 downs this makes 21 keys, and expect_same_screens requires exactly as many key
  // waits.
  keys.insert(keys.end(), {up, down, enter, ' '});
  expect_same_screens(midi, keys);
}

// Down past the end of the list and Up past its top, then to the PC speaker driver and its
// advisory: the hidden cursor rests on the selected item after every key, and on the advisory's
// first line.
TEST_P(ProgramOnLibvterm, MidiSelectLeavesTheHiddenCursorOnTheFocus) {
  std::vector<int> keys(22, down);
  keys.insert(keys.end(), 22, up);
  keys.insert(keys.end(), 12, down);
  keys.insert(keys.end(), {enter, ' '});
  expect_same_screens(midi, keys);
}

TEST_P(ProgramOnLibvterm, MidiSelectEscapeAtTheMenu) {
  expect_same_screens(midi, {down, down, escape});
}

// ESC at the menu sends the way out alone: the menu closed before the batch file is written is
// never sent, as writing five bytes is over long before anyone could see it. Clearing that box
// costs more than 100 bytes on every entry (15 rows at 3 bytes at least); the way out (the
// colours reset, the clear, the cursor shown) 25 at most.
TEST_P(ProgramOnLibvterm, MidiSelectEscapeSendsTheWayOutAlone) {
  const vterm_program::flow_record record = record_in_process(midi, {escape});
  const vterm_program::screen menu = vterm_program::on_rows(record.seen.front(), GetParam().rows);
  vterm_test::terminal terminal = case_terminal();
  pty_child run = start(midi, samples(midi, "on_terminal"));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(read_until_shown(run, terminal, menu)) << "the menu";
  const size_t before = run.output().size();
  EXPECT_TRUE(run.type(vterm_program::key_bytes(escape)));
  EXPECT_EQ(finish(run, terminal), record.status);
  EXPECT_LE(run.output().size() - before, 25u)
      << testing::PrintToString(run.output().substr(before));
}

// 40 drivers whose descriptions differ over their whole width, as a long list on a slow line.
void write_forty_drivers(const std::filesystem::path& directory) {
  const char* makers[] = {"Ambergrove", "Brightwave", "Corvid",  "Driftwood", "Emberline",
                          "Foxglove",   "Granite",    "Halcyon", "Ironbark",  "Juniper"};
  const char* models[] = {"Music Synthesizer", "FM Card (OPL2 Mode)",
                          "Wavetable 32 with Daughterboard", "MPU-401 Port 330h"};
  std::filesystem::create_directories(directory);
  for (int i = 0; i < 40; ++i) {
    char name[16];
    snprintf(name, sizeof name, "DRV%05d", i);
    std::ofstream(directory / (std::string(name) + ".ADD"))
        << makers[i % 10] << " " << models[i / 10] << "\r\n";
    std::ofstream(directory / (std::string(name) + ".ADV")) << "driver " << i;
  }
}

std::string typed(int key, int times) {
  std::string bytes;
  for (int i = 0; i < times; ++i)
    bytes += vterm_program::key_bytes(key);
  return bytes;
}

// Keys that arrive together get one screen update, not one each: 39 Downs in one write walk the
// bar to the last of 40 drivers and cost less than half a whole screen (one update per key
// would be some 8 kB). A paste of 10,000 keys is taken whole, too.
TEST_P(ProgramOnLibvterm, MidiSelectAnswersKeysTypedAheadWithOneUpdate) {
  write_forty_drivers(scratch_ / "in_process");
  write_forty_drivers(scratch_ / "on_terminal");
  std::vector<int> keys(39, down);
  keys.push_back(escape);
  const vterm_program::flow_record record = record_in_process(midi, keys, scratch_ / "in_process");
  ASSERT_EQ(record.seen.size(), keys.size()) << "a key wait for each key";
  const int rows = GetParam().rows;
  vterm_test::terminal terminal = case_terminal();
  pty_child run = start(midi, scratch_ / "on_terminal");
  ASSERT_TRUE(run.started());
  const vterm_program::screen first = vterm_program::on_rows(record.seen.front(), rows);
  ASSERT_TRUE(read_until_shown(run, terminal, first)) << "the menu";

  const size_t before = run.output().size();
  EXPECT_TRUE(run.type(typed(down, 39)));
  const vterm_program::screen last = vterm_program::on_rows(record.seen.back(), rows);
  ASSERT_TRUE(read_until_shown(run, terminal, last)) << "after 39 Downs typed ahead";
  EXPECT_LE(run.output().size() - before, 1200u) << "bytes for 39 Downs typed ahead";

  // Written from a thread of its own: the program's output is read meanwhile.
  std::thread paste([&] { EXPECT_TRUE(run.type(typed(up, 10000))); });
  const bool back_at_top = read_until_shown(run, terminal, first);
  paste.join();
  EXPECT_TRUE(back_at_top) << "after a paste of 10,000 Ups";
  EXPECT_TRUE(run.type(vterm_program::key_bytes(escape)));
  EXPECT_EQ(finish(run, terminal), record.status);
}

// What follows a give-back shows as plain text: "q" in the terminal's default colours at the
// start of its bottom row, the shell's line (no line-drawing set left on), and a control code
// shows nothing (in the PC set left on it would be a face).
::testing::AssertionResult takes_plain_text(vterm_test::terminal* terminal) {
  const int row = terminal->rows() - 1;
  if (terminal->cursor_row() != row || terminal->cursor_column() != 0)
    return ::testing::AssertionFailure() << "the cursor is at row " << terminal->cursor_row() + 1
                                         << ", column " << terminal->cursor_column() + 1;
  terminal->feed("q\x01");
  const vterm_test::cell q = terminal->at(row, 0), next = terminal->at(row, 1);
  if (q.glyph != 'q')
    return ::testing::AssertionFailure() << "q shows as U+" << std::hex << q.glyph;
  if (q.foreground != -1 || q.background != -1 || q.bold || q.blink || q.reverse)
    return ::testing::AssertionFailure() << "q is not in the default colours";
  if (next.glyph != ' ')
    return ::testing::AssertionFailure() << "a control code shows as U+" << std::hex << next.glyph;
  return ::testing::AssertionSuccess();
}

// A signal that ends the program at the menu leaves the menu as it was, every cell, and a
// terminal that takes the shell's text as it should.
TEST_P(ProgramOnLibvterm, MidiSelectGivesTheTerminalBackWhenASignalEndsIt) {
  const vterm_program::flow_record record = record_in_process(midi, {escape});
  const int rows = GetParam().rows;
  const vterm_program::screen menu = vterm_program::on_rows(record.seen.front(), rows);
  vterm_test::terminal terminal = case_terminal();
  pty_child run = start(midi, samples(midi, "on_terminal"));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(read_until_shown(run, terminal, menu)) << "the menu";
  kill(run.pid(), SIGTERM);
  EXPECT_EQ(finish(run, terminal), 128 + SIGTERM);
  EXPECT_TRUE(vterm_program::shows(kind_, terminal, given_back(menu), true)) << "after SIGTERM";
  EXPECT_TRUE(takes_plain_text(&terminal)) << "after SIGTERM";
}

// A stop gives the terminal back the same way; the program's process group has no job-control
// shell, so the system discards the stop itself, and the program takes the terminal again at
// once and draws the whole screen. The transcript up to the give-back's end (its line for the
// shell) is read again on a terminal of its own.
TEST_P(ProgramOnLibvterm, MidiSelectGivesTheTerminalBackAtAStopAndTakesItAgain) {
  const vterm_program::flow_record record = record_in_process(midi, {escape});
  const int rows = GetParam().rows;
  const vterm_program::screen menu = vterm_program::on_rows(record.seen.front(), rows);
  vterm_test::terminal terminal = case_terminal();
  pty_child run = start(midi, samples(midi, "on_terminal"));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(read_until_shown(run, terminal, menu)) << "the menu";
  const size_t before = run.output().size();
  kill(run.pid(), SIGTSTP);
  const std::string clear = kind_.profile.caps.clear_all;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (run.output().find(clear, before) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    ASSERT_TRUE(read_into(run, terminal, 20)) << "the program ended at the stop";
  ASSERT_NE(run.output().find(clear, before), std::string::npos) << "no repaint";
  const size_t shell_line = run.output().find("\r\n", before);
  ASSERT_NE(shell_line, std::string::npos) << "no line for the shell";
  vterm_test::terminal given(rows, screen_columns, kind_.utf8, kind_.profile.pc_charset);
  given.feed(run.output().substr(0, shell_line + 2));
  EXPECT_TRUE(vterm_program::shows(kind_, given, given_back(menu), true)) << "after SIGTSTP";
  EXPECT_TRUE(takes_plain_text(&given)) << "after SIGTSTP";

  kill(run.pid(), SIGCONT);  // as a shell's fg would; one more whole screen
  EXPECT_TRUE(read_until_shown(run, terminal, menu)) << "the menu again";
  EXPECT_TRUE(run.type(vterm_program::key_bytes(escape)));
  EXPECT_EQ(finish(run, terminal), record.status);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProgramOnLibvterm,
                         testing::ValuesIn(vterm_program::terminal_cases()));

}  // namespace
