// The real midi_select on libvterm, for each terminal type and locale (vterm_program.h).

#include <fstream>
#include <thread>

#include "midi_select.h"
#include "vterm_program.h"

namespace {

using vterm_program::down;
using vterm_program::enter;
using vterm_program::escape;
using vterm_program::ProgramOnLibvterm;
using vterm_program::up;

const vterm_program::selector midi = {MIDI_SELECT_PROGRAM, "midi", midi_select::run_midi_select};

TEST_P(ProgramOnLibvterm, MidiSelectScrollsToTheTandyDriverAndItsAdvisory) {
  std::vector<int> keys(17, down);
  keys.insert(keys.end(), {up, down, enter, ' '});
  expect_same_screens(midi, keys);
}

TEST_P(ProgramOnLibvterm, MidiSelectEscapeAtTheMenu) {
  expect_same_screens(midi, {down, down, escape});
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
  vterm_test::terminal terminal(rows, screen_columns, kind_.utf8);
  vterm_program::pty_program run(midi.program, scratch_ / "on_terminal", GetParam().terminal_type,
                                 GetParam().locale, rows);
  ASSERT_TRUE(run.started());
  const vterm_program::screen first = vterm_program::on_rows(record.seen.front(), rows);
  ASSERT_TRUE(read_until_shown(run, terminal, first)) << "the menu";

  const size_t before = run.bytes_read();
  run.type(typed(down, 39));
  const vterm_program::screen last = vterm_program::on_rows(record.seen.back(), rows);
  ASSERT_TRUE(read_until_shown(run, terminal, last)) << "after 39 Downs typed ahead";
  EXPECT_LE(run.bytes_read() - before, 1200u) << "bytes for 39 Downs typed ahead";

  // Written from a thread of its own: the program's output is read meanwhile.
  std::thread paste([&] { run.type(typed(up, 10000)); });
  const bool back_at_top = read_until_shown(run, terminal, first);
  paste.join();
  EXPECT_TRUE(back_at_top) << "after a paste of 10,000 Ups";
  run.type(vterm_program::key_bytes(escape));
  EXPECT_EQ(run.finish(terminal), record.status);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProgramOnLibvterm,
                         testing::ValuesIn(vterm_program::terminal_cases()));

}  // namespace
