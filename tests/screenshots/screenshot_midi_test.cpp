// The MIDI selector's screens, drawn by its real main flow on the bundled example drivers:
// the menu, the Tandy advisory and the disk error prompt. Each is compared with its picture in
// docs/screens (UPDATE_SCREENSHOTS=1 writes them).

#include <errno.h>
#include <strings.h>

#include <string>
#include <vector>

#include "critical_error.h"
#include "dos_faults.h"
#include "midi_select.h"
#include "read_key.h"
#include "screen_check.h"
#include "screenshot_flow.h"

namespace {

using namespace midi_select;

using screen_test::install_script;
using screenshot::example_directory;
using screenshot::matches_committed;
using screenshot::screen_at_key;

// Where a driver stands in the menu: the index of its entry in the sorted table.
int menu_index(const char* file_name) {
  const int count = scan_midi_drivers();
  for (int index = 0; index < count; ++index)
    if (std::string(midi_drivers[index].file_name) == file_name) return index;
  return -1;
}

std::vector<int> downs_then(int downs, std::vector<int> rest) {
  std::vector<int> keys(size_t(downs), key_down);
  keys.insert(keys.end(), rest.begin(), rest.end());
  return keys;
}

TEST(MidiScreenshot, MenuScrolledToTheMiddle) {
  example_directory examples("midi");
  // Eight rows down, the list has scrolled: entries are hidden above and below.
  const int downs = 8;
  install_script(downs_then(downs, {key_escape}));
  run_midi_select();
  EXPECT_FALSE(screen_test::script_ran_out());
  EXPECT_TRUE(matches_committed("midi_menu", screen_at_key(downs),
                                "midi_select: the driver menu, scrolled"));
}

TEST(MidiScreenshot, TandyAdvisory) {
  example_directory examples("midi");
  const int tandy = menu_index("TANDY.ADV");
  ASSERT_GE(tandy, 0);
  install_script(downs_then(tandy, {key_enter, ' '}));
  run_midi_select();
  EXPECT_FALSE(screen_test::script_ran_out());
  EXPECT_TRUE(matches_committed("midi_advisory", screen_at_key(size_t(tandy) + 1),
                                "midi_select: the advisory after choosing the Tandy driver"));
}

// The first create of the batch file fails with an I/O error, as on a disk that is not ready.
bool batch_create_failed = false;
int fail_first_batch_create(dos_call call, const char* path, uint16_t) {
  if (call != dos_call::create || path == nullptr || strcasecmp(path, "MIDISEL.BAT") != 0) return 0;
  if (batch_create_failed) return 0;
  batch_create_failed = true;
  return EIO;
}

TEST(MidiScreenshot, DiskErrorPromptOverTheTitleScreen) {
  example_directory examples("midi");
  // The first entry, which brings no advisory, goes straight on to the copy and the batch file.
  const int first = 0;
  ASSERT_GT(scan_midi_drivers(), first);
  ASSERT_STRNE(midi_drivers[first].file_name, "TANDY.ADV");
  ASSERT_STRNE(midi_drivers[first].file_name, "PCSPKR.ADV");
  batch_create_failed = false;
  dos_set_fault_hook(fail_first_batch_create);
  install_script({key_enter, 'R'});
  run_midi_select();
  EXPECT_TRUE(batch_create_failed);
  EXPECT_FALSE(screen_test::script_ran_out());
  // Retried, the batch file was written after all.
  EXPECT_EQ(examples.read("MIDISEL.BAT"), "VELTRO 64>NUL\r\nPART3\r\n");
  EXPECT_TRUE(matches_committed("disk_error_prompt", screen_at_key(1),
                                "midi_select: the disk error prompt"));
}

}  // namespace
