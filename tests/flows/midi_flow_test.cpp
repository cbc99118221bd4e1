// The MIDI selector's whole flow, run in-process on the in-memory console with scripted keys in
// a scratch directory: the screens at each key wait, the files it leaves, the final screen.

#include <errno.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_backend.h"
#include "death_screen.h"
#include "demo_screens.h"
#include "dos_faults.h"
#include "exit_status.h"
#include "midi_fixture.h"
#include "midi_select.h"
#include "screen_check.h"

namespace {

using namespace midi_select;

using midi_test::scratch_directory;
using screen_test::double_line;
using screen_test::placed_cursor;
using screen_test::plain_screen;
using screen_test::put_panel;
using screen_test::put_text;
using screen_test::same_screen;
using screen_test::screen;
using screen_test::scripted_run;

constexpr int enter = 13, escape = 27, up = 328, down = 336, right_arrow = 333;
constexpr uint8_t advisory_attribute = text_attribute(white, magenta);

scripted_run run_flow(const std::vector<int>& keys) {
  return screen_test::run_scripted(keys, run_midi_select);
}

std::string two_digits(int n) {
  return std::string(1, char('0' + n / 10)) + char('0' + n % 10);
}

// Drivers D00 to Dnn described "Driver 00" to "Driver nn": the list shows them in that order.
void add_numbered_drivers(const scratch_directory& dir, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string number = two_digits(i);
    dir.add_driver("D" + number, "Driver " + number, "driver D" + number);
  }
}

// Expected screens, built from the coordinates the selector is laid out by.

screen title_screen(bool with_hint) {
  return screen_test::title_screen("Midi Driver Selection Menu", with_hint);
}

// The list as it starts: the box, items "Driver 00" on, the bar on the first row, " MORE "
// below when items are hidden.
screen list_start_screen(int count, int top, int bottom) {
  screen s = title_screen(true);
  screen_test::driver_list list{top, bottom, "Midi Drivers Available", {}};
  for (int k = 0; k < count; ++k)
    list.items.push_back("Driver " + two_digits(k));
  screen_test::put_driver_list(s, list);
  return s;
}

struct box_case {
  int count, top, bottom;
};

TEST(MidiFlow, SizesTheListBoxByTheNumberOfDrivers) {
  const box_case cases[] = {
      {0, 13, 14}, {1, 13, 15}, {2, 12, 15}, {3, 12, 16}, {4, 11, 16}, {5, 11, 17},
      {6, 10, 17}, {7, 10, 18}, {8, 9, 18},  {9, 9, 19},  {10, 8, 19}, {11, 8, 20},
      {12, 7, 20}, {13, 7, 21}, {14, 6, 21}, {15, 6, 20}, {40, 6, 20},
  };
  for (const box_case& c : cases) {
    SCOPED_TRACE("drivers: " + std::to_string(c.count));
    scratch_directory dir;
    add_numbered_drivers(dir, c.count);
    const scripted_run run = run_flow({escape});
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_FALSE(run.ran_out);
    EXPECT_TRUE(same_screen(list_start_screen(c.count, c.top, c.bottom), run.seen[0]));
  }
}

struct advisory_case {
  const char* driver;
  int index;  // in the sorted list
  std::vector<std::string> lines;
};

// 13 drivers, so the list box reaches row 21 and must be gone, row 21 included, when the
// advisory shows.
void add_drivers_with_advisories(const scratch_directory& dir) {
  add_numbered_drivers(dir, 11);
  dir.add_driver("TANDY", "Tandy 3-Voice Sound", "tandy driver");
  dir.add_driver("PCSPKR", "PC Internal Speaker", "speaker driver");
}

TEST(MidiFlow, ShowsTheAdvisoryForTheTandyAndPcSpeakerDriversUntilAnyKey) {
  const advisory_case cases[] = {
      {"TANDY",
       12,
       {"Tandy only supports 3 channels of music playback.  Music files in",
        "this demo are not designed for Tandy playback, and therefore won't", "sound very good."}},
      {"PCSPKR",
       11,
       {"IBM speaker music playback works on only ONE channel.  The music",
        "files in this demo were not designed for PC speaker playback, and",
        "therefore won't sound very good.  Music files that keep the entire",
        "melody on a single channel will play back as simple tunes out of", "the PC speaker."}},
  };
  for (const advisory_case& c : cases) {
    SCOPED_TRACE(c.driver);
    scratch_directory dir;
    add_drivers_with_advisories(dir);
    std::vector<int> keys(size_t(c.index), down);
    keys.push_back(enter);
    keys.push_back(down);  // an extended key closes the advisory, and counts once
    const scripted_run run = run_flow(keys);

    ASSERT_EQ(run.seen.size(), size_t(c.index) + 2);
    EXPECT_FALSE(run.ran_out);
    screen expected = title_screen(false);
    put_panel(expected, 5, 7, 76, 18, advisory_attribute, double_line);
    screen_test::put_caption(expected, 5, 76, 7, "Attention!", advisory_attribute);
    for (size_t i = 0; i < c.lines.size(); ++i)
      put_text(expected, 7, 9 + int(i), c.lines[i], advisory_attribute);
    screen_test::put_centred(expected, 17, "Press any key to continue.", advisory_attribute);
    EXPECT_TRUE(same_screen(expected, run.seen.back()));
    // The hidden cursor rests on the message's first line, for a screen reader to read.
    EXPECT_EQ(run.cursors.back(), (placed_cursor{7, 9, no_cursor}));

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(dir.read("VELTRO.ADV"), dir.read(std::string(c.driver) + ".ADV"));
    EXPECT_EQ(dir.read("MIDISEL.BAT"), "VELTRO 64>NUL\r\nPART3\r\n");
  }
}

TEST(MidiFlow, ShowsNoAdvisoryForOtherDrivers) {
  scratch_directory dir;
  add_drivers_with_advisories(dir);
  // "Driver 10" sits just above the PC speaker entry; Right acts as Down.
  std::vector<int> keys(10, right_arrow);
  keys.push_back(enter);
  const scripted_run run = run_flow(keys);
  EXPECT_EQ(run.seen.size(), 11u);  // no key wait after Enter
  EXPECT_FALSE(run.ran_out);
  EXPECT_EQ(dir.read("VELTRO.ADV"), "driver D10");
}

struct batch_case {
  const char* what;
  int drivers;
  std::vector<int> keys;
  std::string bytes;
};

TEST(MidiFlow, WritesTheBatchFileForAChoiceOrACancelReplacingAnOldOne) {
  const std::string choice = "VELTRO 64>NUL\r\nPART3\r\n", cancel = "CLS\r\n";
  const batch_case cases[] = {
      {"Enter on the first driver", 3, {enter}, choice},
      {"Enter after moving down and up", 3, {down, down, up, enter}, choice},
      {"ESC at once", 3, {escape}, cancel},
      {"ESC after moving", 3, {down, down, escape}, cancel},
      {"no driver: Enter does nothing, ESC cancels", 0, {enter, escape}, cancel},
  };
  for (const batch_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_directory dir;
    add_numbered_drivers(dir, c.drivers);
    std::string old_batch;
    for (int i = 0; i < 40; ++i)
      old_batch += "REM an older, longer batch file\r\n";
    dir.write("MIDISEL.BAT", old_batch);

    const scripted_run run = run_flow(c.keys);
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.ran_out);
    EXPECT_EQ(dir.read("MIDISEL.BAT"), c.bytes);
    EXPECT_EQ(dir.read("MIDISEL.BAT").size(), c.bytes == choice ? 22u : 5u);
  }
}

TEST(MidiFlow, LeavesABatchFileThatCannotBeReplacedAsItWasAndSaysSo) {
  for (const std::vector<int>& keys : {std::vector<int>{enter}, std::vector<int>{escape}}) {
    SCOPED_TRACE(keys[0] == enter ? "after a choice" : "after ESC");
    scratch_directory dir;
    add_numbered_drivers(dir, 2);
    dir.write("MIDISEL.BAT", "REM read-only\r\n");
    std::filesystem::permissions(
        dir.path() / "MIDISEL.BAT",
        std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const scripted_run run = run_flow(keys);
    EXPECT_EQ(run.status, exit_batch_failed);
    EXPECT_FALSE(run.ran_out);
    EXPECT_EQ(dir.read("MIDISEL.BAT"), "REM read-only\r\n");
    EXPECT_TRUE(same_screen(plain_screen(), screen_test::current_screen()));
  }
}

TEST(MidiFlow, InstallsTheChosenDriverByteForByteWithItsTime) {
  scratch_directory dir;
  // Sorted: "Alpha" (Z), "Middle" (A), "Zeta" (M): the chosen index follows the sorted list.
  dir.add_driver("Z", "Alpha", "alpha driver");
  const std::string big = midi_test::driver_blob(70000, 7);  // more than one 65,024-byte chunk
  dir.add_driver("A", "Middle", big);
  dir.add_driver("M", "Zeta", "zeta driver");
  const timespec stamp = {981173106, 123456789};  // 2001-02-03 04:05:06.123456789 UTC
  midi_test::set_modification_time(dir.path() / "A.ADV", stamp);
  dir.write("VELTRO.ADV", midi_test::driver_blob(100000, 9));  // longer than the new one

  const scripted_run run = run_flow({down, enter});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.read("VELTRO.ADV"), big);
  const timespec copied = midi_test::modification_time(dir.path() / "VELTRO.ADV");
  EXPECT_EQ(copied.tv_sec, stamp.tv_sec);
  EXPECT_EQ(copied.tv_nsec, stamp.tv_nsec);
  EXPECT_EQ(dir.read("A.ADV"), big);  // the source is untouched
}

TEST(MidiFlow, CopiesNothingAfterEscape) {
  scratch_directory dir;
  add_numbered_drivers(dir, 2);
  dir.write("VELTRO.ADV", "installed earlier");
  const timespec stamp = {700000000, 5};
  midi_test::set_modification_time(dir.path() / "VELTRO.ADV", stamp);

  run_flow({down, escape});
  EXPECT_EQ(dir.read("VELTRO.ADV"), "installed earlier");
  EXPECT_EQ(midi_test::modification_time(dir.path() / "VELTRO.ADV").tv_sec, stamp.tv_sec);
  EXPECT_EQ(midi_test::modification_time(dir.path() / "VELTRO.ADV").tv_nsec, stamp.tv_nsec);

  std::filesystem::remove(dir.path() / "VELTRO.ADV");
  run_flow({escape});
  EXPECT_FALSE(dir.exists("VELTRO.ADV"));
}

TEST(MidiFlow, ChoosingADriverWithoutItsFileStillWritesTheLoaderBatch) {
  scratch_directory dir;
  dir.write("GHOST.ADD", "Ghost Card\r\n");
  const scripted_run run = run_flow({enter});
  EXPECT_EQ(run.status, exit_copy_failed);
  EXPECT_FALSE(dir.exists("VELTRO.ADV"));
  EXPECT_EQ(dir.read("MIDISEL.BAT"), "VELTRO 64>NUL\r\nPART3\r\n");
}

// A fault aimed at one file: every attempt of `call` fails with `error` from the first call that
// names `file` until a call names another file (handle calls name none, so the writes and the
// close of that file's handle are in between).
struct file_fault {
  dos_call call;
  const char* file;
  int error;
};
const file_fault* aimed_faults[2];
const char* current_file[2];

int aimed_fault(dos_call call, const char* path, uint16_t) {
  int error = 0;
  for (int i = 0; i < 2 && aimed_faults[i] != nullptr; ++i) {
    if (path != nullptr) current_file[i] = path;
    const bool on_file = current_file[i] && strcmp(current_file[i], aimed_faults[i]->file) == 0;
    if (on_file && call == aimed_faults[i]->call && error == 0) error = aimed_faults[i]->error;
  }
  return error;
}

struct status_fault_case {
  const char* what;
  std::vector<file_fault> faults;
  int status;
  std::string batch;  // what MIDISEL.BAT holds afterwards
};

// Errors that no dialog answers: each leaves its file short or unwritten, and the status says
// which file the chain cannot trust. The batch file outranks the driver: it is what runs next.
TEST(MidiFlow, ExitStatusTellsWhetherTheDriverAndTheBatchFileAreWhole) {
  const std::string choice = "VELTRO 64>NUL\r\nPART3\r\n", earlier = "REM earlier\r\n";
  const status_fault_case cases[] = {
      {"nothing fails", {}, exit_ok, choice},
      {"disk full copying the driver",
       {{dos_call::write, "VELTRO.ADV", ENOSPC}},
       exit_copy_failed,
       choice},
      {"no handle for VELTRO.ADV",
       {{dos_call::create, "VELTRO.ADV", EMFILE}},
       exit_copy_failed,
       choice},
      // The driver's reads come after VELTRO.ADV is created.
      {"reading the driver fails",
       {{dos_call::read, "VELTRO.ADV", EBADF}},
       exit_copy_failed,
       choice},
      {"no handle for MIDISEL.BAT",
       {{dos_call::create, "MIDISEL.BAT", EMFILE}},
       exit_batch_failed,
       earlier},
      {"disk full writing MIDISEL.BAT",
       {{dos_call::write, "MIDISEL.BAT", ENOSPC}},
       exit_batch_failed,
       ""},
      {"closing MIDISEL.BAT fails",
       {{dos_call::close, "MIDISEL.BAT", ENOSPC}},
       exit_batch_failed,
       choice},
      {"both fail",
       {{dos_call::write, "VELTRO.ADV", ENOSPC}, {dos_call::write, "MIDISEL.BAT", ENOSPC}},
       exit_batch_failed,
       ""},
  };
  for (const status_fault_case& c : cases) {
    SCOPED_TRACE(c.what);
    scratch_directory dir;
    add_numbered_drivers(dir, 3);
    dir.write("MIDISEL.BAT", earlier);
    aimed_faults[0] = aimed_faults[1] = nullptr;
    current_file[0] = current_file[1] = nullptr;
    for (size_t i = 0; i < c.faults.size(); ++i)
      aimed_faults[i] = &c.faults[i];
    dos_set_fault_hook(aimed_fault);
    const scripted_run run = run_flow({down, enter});  // "Driver 01", D01.ADV
    dos_set_fault_hook(nullptr);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(dir.read("MIDISEL.BAT"), c.batch);
    // The screens do not change: no dialog waited for a key, and the run ends as ever.
    EXPECT_EQ(run.seen.size(), 2u);
    EXPECT_FALSE(run.ran_out);
    EXPECT_TRUE(same_screen(plain_screen(), screen_test::current_screen()));
  }
}

TEST(MidiFlow, EndsOnABlankWhiteOnBlackScreenWithTheNormalCursorAtTheTopLeft) {
  const std::vector<int> endings[] = {{enter}, {escape}};
  for (const std::vector<int>& keys : endings) {
    SCOPED_TRACE(keys[0] == enter ? "after a choice" : "after ESC");
    scratch_directory dir;
    add_numbered_drivers(dir, 20);
    run_flow(keys);
    EXPECT_TRUE(same_screen(plain_screen(), screen_test::current_screen()));
    EXPECT_EQ(console_cursor_column(), 1);
    EXPECT_EQ(console_cursor_row(), 1);
    EXPECT_EQ(console_cursor_type(), normal_cursor);
    const text_info state = screen_test::console_state();
    EXPECT_EQ(state.winleft, 1);
    EXPECT_EQ(state.wintop, 1);
    EXPECT_EQ(state.winright, 80);
    EXPECT_EQ(state.winbottom, 25);
    EXPECT_EQ(state.attribute, screen_test::plain_attribute);
  }
}

int cursor_type_at_key_wait = -1;

int note_cursor_type_and_escape() {
  cursor_type_at_key_wait = console_cursor_type();
  return escape;
}

TEST(MidiFlow, HidesTheCursorWhileTheMenuRuns) {
  scratch_directory dir;
  add_numbered_drivers(dir, 2);
  static const console_backend watching = {[](const screen_cell*, int, int, int) {},
                                           note_cursor_type_and_escape, [] {}};
  console_reset();
  console_set_backend(&watching);
  run_midi_select();
  EXPECT_EQ(cursor_type_at_key_wait, no_cursor);
}

// The table needs no memory, but the directory search does: when it finds no room (the seam fails
// find first as a listing that runs out of memory does), the program says so on a plain screen
// and ends with status 1, instead of showing an empty menu; nothing is written.
int search_out_of_memory(dos_call call, const char*, uint16_t) {
  return call == dos_call::find_first ? ENOMEM : 0;
}

TEST(MidiFlowDeathTest, TheSearchRunningOutOfMemoryEndsWithStatus1AndWritesNothing) {
  scratch_directory dir;
  add_numbered_drivers(dir, 2);
  EXPECT_EXIT(
      {
        dos_set_fault_hook(search_out_of_memory);
        console_reset();
        console_set_backend(&death_screen::reporting_backend);
        run_midi_select();
        fprintf(stderr, "returned\n");
        _exit(100);
      },
      ::testing::ExitedWithCode(exit_out_of_memory),
      "\\[Not Enough Memory for MidiList!\\] rest blank, cursor 32,2 type 2\n");
  EXPECT_FALSE(dir.exists("MIDISEL.BAT"));
  EXPECT_FALSE(dir.exists("VELTRO.ADV"));
}

}  // namespace
