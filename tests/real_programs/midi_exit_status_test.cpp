// The real midi_select on a real terminal (tmux), its exit status telling the install chain
// what happened: a driver copied whole and a batch file written give 0; a driver missing or
// copied in part gives exit_copy_failed; a batch file that could not be written or closed gives
// exit_batch_failed, whatever became of the copy. The failures are real ones: a full disk (a
// small tmpfs, as root), a file size limit and a shortage of file descriptors.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "exit_status.h"
#include "hostile_fixture.h"
#include "mount_skip.h"

namespace {

using hostile::fixture_tree;

const char choice_batch[] = "VELTRO 64>NUL\r\nPART3\r\n";
const char cancel_batch[] = "CLS\r\n";
const char earlier_batch[] = "REM an earlier run\r\n";

// A driver whose bytes tell where a cut copy ends.
std::string driver_bytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>('A' + i % 23);
  return bytes;
}

// What VELTRO.ADV holds after the run.
enum class installed { whole, cut_short, earlier, nothing };

struct status_case {
  const char* name;
  size_t driver_size;             // SYNTH.ADV; 0: no driver file beside SYNTH.ADD
  std::string batch_before;       // "" for none
  const char* disk;               // tmpfs options for the working directory, or null
  std::string launch;             // the shell words that start the program, limits and all
  std::vector<std::string> keys;  // sent once the list shows
  int status;
  installed veltro;
  std::string batch_after;
  bool batch_cut = false;  // MIDISEL.BAT holds a beginning of batch_after, not all of it
};

std::ostream& operator<<(std::ostream& out, const status_case& c) {
  return out << c.name;
}

// The disk holds 64 pages of 4 KiB: SYNTH.ADD takes one, a driver of 200,000 bytes 49, so about
// 57,000 bytes are left for the copy. An earlier batch file of one page is given back when the
// batch is rewritten, so the 22 bytes fit once the copy has filled the disk.
constexpr char small_disk[] = "size=256k";
constexpr size_t big_driver = 200000;
const std::string one_page_batch(4096, 'R');

// The program is given these limits through prlimit. A file size limit raises SIGXFSZ, which
// ends the program like any ending signal unless it was started with the signal ignored; then
// the write comes back short, as on a full disk.
const std::string ignore_file_size_signal = "trap '' XFSZ; ";
const std::string plain = "exec ";

// 3 descriptors for the terminal and 2 for the program's wake-up pipe are open while it runs.
// With 6 allowed the scan and the batch file get the one left, but the copy needs two at once;
// with 5 not even the directory search can open the directory: nothing is listed, and the
// batch file cannot be created.
const std::string one_free_descriptor = "exec prlimit --nofile=6 ";
const std::string no_free_descriptor = "exec prlimit --nofile=5 ";

// The chosen driver made a link to a device just before the copy opens it, after the search
// found the file: the preloaded shim stands in for another program at that moment. The file size
// limit ends by its signal a copy that would take the device, before it fills the disk.
std::string swapped_for(const char* device) {
  return std::string("export LD_PRELOAD=") + hostile::quoted(OPEN_FAULT_SHIM) +
         " SWAP_ON_OPEN_NAME=SYNTH.ADV SWAP_ON_OPEN_TARGET=" + device +
         " ASAN_OPTIONS=verify_asan_link_order=0; exec prlimit --fsize=100000 ";
}

class MidiExitStatus : public testing::TestWithParam<status_case> {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_P(MidiExitStatus, TellsTheChainWhatHappened) {
  const status_case& c = GetParam();
  fixture_tree tree;
  std::unique_ptr<ScratchMount> disk;
  if (c.disk != nullptr) {
    if (geteuid() != 0) GTEST_SKIP() << mount_skip::needs_root;
    disk = std::make_unique<ScratchMount>(tree.work(), c.disk);
    if (!disk->mounted()) GTEST_SKIP() << mount_skip::reason();
  }
  tree.write("SYNTH.ADD", "Synth\r\n");
  const std::string driver = driver_bytes(c.driver_size);
  if (c.driver_size != 0) tree.write("SYNTH.ADV", driver);
  if (!c.batch_before.empty()) tree.write("MIDISEL.BAT", c.batch_before);
  tree.write("VELTRO.ADV", "earlier");

  const std::string command = "(" + c.launch + hostile::quoted(MIDI_SELECT_PROGRAM) + ")";
  const hostile::run_result result =
      hostile::run(command, tree.work(), "Midi Drivers Available",
                   [&](tmux_test::tmux_session& terminal) { terminal.send_keys(c.keys); });
  ASSERT_TRUE(result.listed) << result.list_screen.dump();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.status, c.status) << result.last_screen.text();
  EXPECT_EQ(result.terminal_state, hostile::plain_terminal_state());

  const std::string veltro = tree.read("VELTRO.ADV");
  switch (c.veltro) {
    case installed::whole:
      EXPECT_TRUE(veltro == driver) << veltro.size() << " bytes";
      break;
    case installed::cut_short:
      EXPECT_LT(veltro.size(), driver.size());
      EXPECT_TRUE(driver.compare(0, veltro.size(), veltro) == 0) << "not the driver's beginning";
      break;
    case installed::earlier:
      EXPECT_EQ(veltro, "earlier");
      break;
    case installed::nothing:
      EXPECT_EQ(veltro, "");
      break;
  }
  const std::string batch = tree.read("MIDISEL.BAT");
  if (c.batch_cut) {
    EXPECT_LT(batch.size(), c.batch_after.size());
    EXPECT_EQ(batch, c.batch_after.substr(0, batch.size()));
  } else {
    EXPECT_EQ(batch, c.batch_after);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MidiExitStatus,
    testing::Values(status_case{"DriverCopiedWhole",
                                1000,
                                "",
                                nullptr,
                                plain,
                                {"Enter"},
                                exit_ok,
                                installed::whole,
                                choice_batch},
                    status_case{"Cancelled",
                                1000,
                                earlier_batch,
                                nullptr,
                                plain,
                                {"Escape"},
                                exit_ok,
                                installed::earlier,
                                cancel_batch},
                    status_case{"DriverFileMissing",
                                0,
                                "",
                                nullptr,
                                plain,
                                {"Enter"},
                                exit_copy_failed,
                                installed::earlier,
                                choice_batch},
                    status_case{"FullDiskCutsTheCopy",
                                big_driver,
                                one_page_batch,
                                small_disk,
                                plain,
                                {"Enter"},
                                exit_copy_failed,
                                installed::cut_short,
                                choice_batch},
                    status_case{"FullDiskLeavesNoRoomForTheBatch",
                                big_driver,
                                "",
                                small_disk,
                                plain,
                                {"Enter"},
                                exit_batch_failed,
                                installed::cut_short,
                                ""},
                    status_case{"FileSizeLimitCutsTheCopy",
                                1000,
                                earlier_batch,
                                nullptr,
                                ignore_file_size_signal + "exec prlimit --fsize=100 ",
                                {"Enter"},
                                exit_copy_failed,
                                installed::cut_short,
                                choice_batch},
                    status_case{"FileSizeLimitCutsTheBatch",
                                1000,
                                earlier_batch,
                                nullptr,
                                ignore_file_size_signal + "exec prlimit --fsize=10 ",
                                {"Enter"},
                                exit_batch_failed,
                                installed::cut_short,
                                choice_batch,
                                true},
                    // SIGXFSZ as it comes: the run ends at the copy's write past the limit, and the
                    // batch file of the earlier run is left as it was.
                    status_case{"FileSizeSignalEndsTheRun",
                                1000,
                                earlier_batch,
                                nullptr,
                                "exec prlimit --fsize=100 ",
                                {"Enter"},
                                128 + SIGXFSZ,
                                installed::cut_short,
                                earlier_batch},
                    status_case{"DriverSwappedForZeroDeviceBeforeTheCopy",
                                1000,
                                earlier_batch,
                                nullptr,
                                swapped_for("/dev/zero"),
                                {"Enter"},
                                exit_copy_failed,
                                installed::earlier,
                                choice_batch},
                    status_case{"DriverSwappedForNullDeviceBeforeTheCopy",
                                1000,
                                earlier_batch,
                                nullptr,
                                swapped_for("/dev/null"),
                                {"Enter"},
                                exit_copy_failed,
                                installed::earlier,
                                choice_batch},
                    status_case{"NoDescriptorForTheCopysTarget",
                                1000,
                                earlier_batch,
                                nullptr,
                                one_free_descriptor,
                                {"Enter"},
                                exit_copy_failed,
                                installed::earlier,
                                choice_batch},
                    // The earlier run's batch file stays: nothing of this run could be written, and
                    // the status is what tells the chain.
                    status_case{"NoDescriptorForTheBatch",
                                1000,
                                earlier_batch,
                                nullptr,
                                no_free_descriptor,
                                {"Escape"},
                                exit_batch_failed,
                                installed::earlier,
                                earlier_batch}),
    [](const testing::TestParamInfo<status_case>& param) { return param.param.name; });

}  // namespace
