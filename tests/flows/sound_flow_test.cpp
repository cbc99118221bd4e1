// The digitized selector's whole main flow in-process: scratch directories of driver programs,
// scripted keys, the screens it shows and leaves, "SOUNDSEL.BAT" byte for byte and the exit
// status.

#include <errno.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "console.h"
#include "console_backend.h"
#include "critical_error.h"
#include "death_screen.h"
#include "demo_screens.h"
#include "dos_faults.h"
#include "exit_status.h"
#include "read_key.h"
#include "screen_check.h"
#include "sound_fixture.h"
#include "sound_select.h"

namespace {

using namespace sound_select;

using screen_test::plain_attribute;
using screen_test::plain_screen;
using screen_test::put_text;
using screen_test::screen;
using screen_test::scripted_run;
using sound_test::driver_bytes;
using sound_test::scratch_directory;

struct driver {
  std::string name, description;
};

// n drivers whose names run against their descriptions, so that the name order, the directory
// order and the description order all differ. Returned in description order.
std::vector<driver> write_drivers(const scratch_directory& dir, int n) {
  static const char* const words[] = {"Card", "Sound Blaster-ish", "DAC", "Voice Adapter",
                                      "Stereo Digitizer on the parallel port"};
  std::vector<driver> drivers;
  for (int i = 0; i < n; ++i) {
    const std::string number = std::to_string(100 + i).substr(1);
    const std::string name = "DRV" + std::to_string(100 + n - 1 - i).substr(1) + ".COM";
    const std::string description = number + " " + words[i % 5];
    dir.write(name, driver_bytes(description));
    drivers.push_back({name, description});
  }
  return drivers;
}

// The title screen with the list box and the hint gone: what a choice leaves.
screen title_screen_alone() {
  return screen_test::title_screen("Digitized Sound Driver Selection Menu", false);
}

// The menu while the list waits for a key: items first to first + 12 of the description
// order (as many as there are), the bar on row 7 + bar_row when there is an item to carry it.
screen menu_screen(const std::vector<driver>& drivers, int first, int bar_row) {
  screen s = screen_test::title_screen("Digitized Sound Driver Selection Menu", true);
  screen_test::driver_list list{6, 20, "Sound Drivers Available", {}, first, bar_row};
  for (const driver& d : drivers)
    list.items.push_back(d.description);
  screen_test::put_driver_list(s, list);
  return s;
}

// One run of the flow with a key script; the hooks it installs are taken out afterwards and
// its description block is freed.
scripted_run run_flow(const std::vector<int>& keys) {
  sound_test::counted_memory memory;
  const scripted_run run = screen_test::run_scripted(keys, run_sound_select);
  dos_set_critical_error_hook(nullptr);
  dos_set_fault_hook(nullptr);
  console_set_backend(nullptr);
  return run;
}

std::vector<int> downs_then(int downs, int last_key) {
  std::vector<int> keys(downs, key_down);
  keys.push_back(last_key);
  return keys;
}

void expect_final_choice_screen() {
  EXPECT_TRUE(screen_test::same_screen(title_screen_alone(), screen_test::current_screen()));
  EXPECT_EQ(console_cursor_column(), 25);
  EXPECT_EQ(console_cursor_row(), 20);
  EXPECT_EQ(console_cursor_type(), no_cursor);
  const text_info state = screen_test::console_state();
  EXPECT_EQ(state.winleft, 1);
  EXPECT_EQ(state.wintop, 1);
  EXPECT_EQ(state.winright, 80);
  EXPECT_EQ(state.winbottom, 25);
}

TEST(SoundFlow, ChoiceOfATwelveCharacterNameWritesTwentyFiveBytesAndLeavesTheTitleScreen) {
  scratch_directory dir;
  dir.write("STUDIO16.COM", driver_bytes("Zephyr 16-bit Studio Digitizer, DSP rev2"));
  dir.write("AW16.COM", driver_bytes("Aurora Wave 16"));
  dir.write("SOUNDSEL.BAT", std::string(3000, 'x'));  // an old one is replaced whole

  const scripted_run run = run_flow(downs_then(1, key_enter));

  EXPECT_EQ(run.status, exit_ok);
  EXPECT_FALSE(run.ran_out);
  const std::string batch = dir.read("SOUNDSEL.BAT");
  EXPECT_EQ(batch, "STUDIO16.COM>NUL\r\nPART2\r\n");
  EXPECT_EQ(batch.size(), 25u);
  expect_final_choice_screen();
}

TEST(SoundFlow, EscapeWritesClsAndLeavesAPlainScreenWithTheCursorAtTheTopLeft) {
  scratch_directory dir;
  write_drivers(dir, 3);
  dir.write("SOUNDSEL.BAT", "DRV00.COM>NUL\r\nPART2\r\n");

  const scripted_run run = run_flow(downs_then(2, key_escape));

  EXPECT_EQ(run.status, exit_ok);
  EXPECT_FALSE(run.ran_out);
  EXPECT_EQ(dir.read("SOUNDSEL.BAT"), "CLS\r\n");
  EXPECT_TRUE(screen_test::same_screen(plain_screen(), screen_test::current_screen()));
  EXPECT_EQ(console_cursor_column(), 1);
  EXPECT_EQ(console_cursor_row(), 1);
  EXPECT_EQ(console_cursor_type(), normal_cursor);
}

// The list shows the description order; the batch file names the file of the chosen
// description, which the first and last screens of the run show under the bar.
TEST(SoundFlow, ListsOfDifferentLengthsShowTheirItemsAndTheChosenFileIsNamed) {
  struct list_case {
    int count, downs;
    int chosen;                // index in description order
    int last_first, last_bar;  // window of the last key wait
  };
  const list_case cases[] = {
      {3, 0, 0, 0, 0},     {3, 5, 2, 0, 2},      // fewer drivers than rows: no scrolling
      {13, 12, 12, 0, 12}, {14, 13, 13, 1, 12},  // a full box, and one more than fits
      {40, 7, 7, 1, 6},    {40, 39, 39, 27, 12}, {40, 20, 20, 14, 6},
  };
  for (const list_case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + ", downs " + std::to_string(c.downs));
    scratch_directory dir;
    const std::vector<driver> drivers = write_drivers(dir, c.count);

    const scripted_run run = run_flow(downs_then(c.downs, key_enter));

    EXPECT_EQ(run.status, exit_ok);
    ASSERT_EQ(run.seen.size(), size_t(c.downs + 1));
    EXPECT_TRUE(screen_test::same_screen(menu_screen(drivers, 0, 0), run.seen.front()));
    EXPECT_TRUE(
        screen_test::same_screen(menu_screen(drivers, c.last_first, c.last_bar), run.seen.back()));
    EXPECT_EQ(dir.read("SOUNDSEL.BAT"), drivers[c.chosen].name + ">NUL\r\nPART2\r\n");
    expect_final_choice_screen();
  }
}

TEST(SoundFlow, NoDriverShowsAnEmptyBoxAndOnlyEscapeEndsTheMenu) {
  scratch_directory dir;
  dir.write("SOUNDRV.COM", driver_bytes("Sound kernel"));
  dir.write("HELLO.COM", driver_bytes("Plain program", "NOTSIG"));

  const scripted_run run = run_flow({key_enter, key_down, key_escape});

  EXPECT_FALSE(run.ran_out);
  ASSERT_EQ(run.seen.size(), 3u);
  for (const screen& wait : run.seen)
    EXPECT_TRUE(screen_test::same_screen(menu_screen({}, 0, -1), wait));
  EXPECT_EQ(dir.read("SOUNDSEL.BAT"), "CLS\r\n");
  EXPECT_EQ(run.status, exit_ok);
}

// The fault seam fails one step of writing the batch file with an error that is not offered
// for retry: the close reports it, and the status is 255 whatever the outcome.
struct batch_fault {
  const char* what;
  dos_call call;
  int error;
};
batch_fault active_fault;
bool batch_created = false;

bool is_batch(const char* path) {
  return path != nullptr && strcmp(path, "SOUNDSEL.BAT") == 0;
}

// Write and close fail only once the batch file is being written: the scan before it only
// reads, but it closes every file it opens.
int fail_batch_step(dos_call call, const char* path, uint16_t) {
  if (call == dos_call::create && is_batch(path)) batch_created = true;
  return call == active_fault.call && batch_created ? active_fault.error : 0;
}

TEST(SoundFlow, FailingToWriteOrCloseTheBatchFileGivesStatus255) {
  const batch_fault faults[] = {
      {"the file cannot be created", dos_call::create, EACCES},
      {"the disk is full", dos_call::write, ENOSPC},
      {"the close fails", dos_call::close, EACCES},
  };
  for (const batch_fault& fault : faults) {
    for (const int last_key : {int(key_enter), int(key_escape)}) {
      SCOPED_TRACE(std::string(fault.what) + (last_key == key_enter ? ", choice" : ", ESC"));
      scratch_directory dir;
      write_drivers(dir, 2);
      active_fault = fault;
      batch_created = false;
      dos_set_fault_hook(fail_batch_step);

      const scripted_run run = run_flow({last_key});

      EXPECT_TRUE(batch_created);
      EXPECT_EQ(run.status, exit_batch_failed);
      if (last_key == key_enter) {
        expect_final_choice_screen();
      } else {
        EXPECT_TRUE(screen_test::same_screen(plain_screen(), screen_test::current_screen()));
      }
    }
  }
}

// A remediable error while the batch file is written brings up the disk error prompt over the
// title screen; retry completes the file, and the screen is as if nothing had happened.
int fail_first_batch_write(dos_call call, const char* path, uint16_t) {
  if (call == dos_call::create && is_batch(path)) batch_created = true;
  if (call != dos_call::write || !batch_created || active_fault.error == 0) return 0;
  const int error = active_fault.error;
  active_fault.error = 0;
  return error;
}

TEST(SoundFlow, RetryAtTheDiskErrorPromptCompletesTheBatchFile) {
  scratch_directory dir;
  const std::vector<driver> drivers = write_drivers(dir, 2);
  active_fault = {"write fault", dos_call::write, EIO};
  batch_created = false;
  dos_set_fault_hook(fail_first_batch_write);

  const scripted_run run = run_flow({key_enter, 'R'});

  EXPECT_FALSE(run.ran_out);
  ASSERT_GE(run.seen.size(), 2u);  // the menu, then the prompt
  EXPECT_FALSE(screen_test::same_screen(title_screen_alone(), run.seen.back()))
      << "the prompt was not shown";
  EXPECT_EQ(run.status, exit_ok);
  EXPECT_EQ(dir.read("SOUNDSEL.BAT"), drivers[0].name + ">NUL\r\nPART2\r\n");
  expect_final_choice_screen();
}

using death_screen::reporting_backend;

// Where memory runs out, for the directory search on the seam (which fails find first as a
// listing that finds no room does), or for the catalogue's allocator.
struct memory_case {
  const char* name;
  bool search_fails;
  int failing_request;  // the allocator's, -1 for none
};

int search_out_of_memory(dos_call call, const char*, uint16_t) {
  return call == dos_call::find_first ? ENOMEM : 0;
}

// The allocator fails at the first request, the first resize or a later one, or the search finds
// no room, where the list would otherwise show empty: the program ends with the message alone
// on a white-on-black screen and status 1, and writes no batch file.
TEST(SoundFlowDeathTest, RunningOutOfMemoryEndsWithStatus1AndNoBatchFile) {
  const memory_case cases[] = {{"request 0 fails", false, 0},
                               {"request 1 fails", false, 1},
                               {"request 3 fails", false, 3},
                               {"the search finds no room", true, -1}};
  for (const memory_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_directory dir;
    write_drivers(dir, 4);
    EXPECT_EXIT(
        {
          sound_test::counted_memory memory(c.failing_request);
          if (c.search_fails) dos_set_fault_hook(search_out_of_memory);
          console_reset();
          console_set_backend(&reporting_backend);
          run_sound_select();
          fprintf(stderr, "returned\n");
          _exit(100);
        },
        ::testing::ExitedWithCode(exit_out_of_memory),
        "\\[Not Enough Memory for SoundList!\\] rest blank, cursor 33,2 type 2\n");
    EXPECT_FALSE(dir.exists("SOUNDSEL.BAT"));
  }
}

}  // namespace
