// Opening, creating, reading, writing, seeking and closing through DOS handles; the current
// directory and the same-file query.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "dos_fixture.h"
#include "dos_services.h"
#include "mount_skip.h"

namespace {

using DosHandles = DosDirectory;

using Names = std::set<std::string>;

// The names in the current directory.
Names entry_names() {
  // The iterator leaves out "." and "..", so an empty directory gives an empty set. Names keep
  // their spelling on disk, and a set compares equal whatever order the host lists them in.
  Names names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.insert(entry.path().filename().string());
  return names;
}

// The length travels as 16 bits, so a text must stay below 65536 bytes: 65536 would arrive as 0,
// and a write of no bytes cuts the file. The 65024 bytes of the full-disk test pass unchanged.
uint16_t write_text(uint16_t handle, const std::string& text, uint16_t* done) {
  return dos_write(handle, reinterpret_cast<far_ptr>(const_cast<char*>(text.data())),
                   static_cast<uint16_t>(text.size()), done);
}

TEST_F(DosHandles, OpenFindsTheFileWhateverItsCase) {
  put_file("Driver.adv", "driver bytes");
  EXPECT_EQ(bytes_opened("DRIVER.ADV"), "driver bytes");
}

TEST_F(DosHandles, OpenPrefersTheExactName) {
  put_file("X.ADD", "exact");
  put_file("x.add", "other");
  EXPECT_EQ(bytes_opened("X.ADD"), "exact");
  // Neither entry is spelled x.Add, so byte order decides: 'X' (0x58) comes before 'x' (0x78),
  // which picks X.ADD.
  EXPECT_EQ(bytes_opened("x.Add"), "exact") << "no exact name: the first in byte order";
}

// What the search delivered is what opens: a file before a directory of the same name, and a
// directory before a file for a change of directory.
TEST_F(DosHandles, NamesThatDifferInCaseFindTheRightKind) {
  put_file("x.add", "the file");
  // The directory has the exact name and also comes first in byte order, so opening X.ADD reaches
  // x.add only if the kind of entry outweighs both.
  ASSERT_EQ(mkdir("X.ADD", 0755), 0);
  // Again the exact name is the wrong one: the link leads to no file, so the lookup has to go on
  // to y.add.
  ASSERT_EQ(symlink("nowhere", "Y.ADD"), 0);
  put_file("y.add", "behind a dangling link");
  EXPECT_EQ(bytes_opened("X.ADD"), "the file");
  EXPECT_EQ(bytes_opened("Y.ADD"), "behind a dangling link");
  // The query resolves names as an open does: both spellings must lead to the regular file, not
  // X.ADD to the directory.
  EXPECT_TRUE(dos_same_file("X.ADD", "x.add"));

  put_file("sub", "a file");
  ASSERT_EQ(mkdir("SUB", 0755), 0);
  put_file("SUB/IN.TXT", "");
  // Here the exact name "sub" is the file, and a change of directory must pass over it to SUB.
  // IN.TXT exists only in SUB, so finding it by a relative name proves where the change led.
  ASSERT_EQ(dos_chdir("sub"), dos_ok);
  EXPECT_TRUE(exists_entry("IN.TXT"));
}

TEST_F(DosHandles, OpenFailuresGiveDosCodes) {
  ASSERT_EQ(mkdir("DIR.ADD", 0755), 0);
  ASSERT_EQ(mkfifo("FIFO.ADV", 0644), 0);  // opening it must not wait for a writer
  // Root passes the host's permission check whatever the mode bits say, so refusing to write here
  // has to come from looking at the bits themselves.
  put_file("RO.ADV", "kept", 0444);
  const struct {
    const char* path;
    uint8_t mode;
    uint16_t status;
  } cases[] = {
      {"MISSING.ADD", dos_read_access, dos_file_not_found},
      {"NODIR\\X.ADD", dos_read_access, dos_path_not_found},
      {"DIR.ADD", dos_read_access, dos_access_denied},
      {"FIFO.ADV", dos_read_access, dos_access_denied},
      {"FIFO.ADV", dos_write_access, dos_access_denied},
      {"RO.ADV", dos_write_access, dos_access_denied},  // also as root
      {"RO.ADV", dos_read_write, dos_access_denied},
      {"RO.ADV", 3, dos_invalid_access},
  };
  for (const auto& c : cases) {
    uint16_t handle = 0xFFFF;
    EXPECT_EQ(dos_open(c.path, c.mode, &handle), c.status) << c.path << " mode " << int(c.mode);
  }
  // The refused opens for writing must not have cut the file, and a plain read of it must still
  // work after them.
  EXPECT_EQ(file_bytes("RO.ADV"), "kept");
  EXPECT_EQ(bytes_opened("RO.ADV"), "kept");
}

// A file that becomes a FIFO between the directory search and the open: the open refuses it at
// once instead of waiting for the FIFO's other end. The fault hook runs just before the attempt,
// so it stands in for whoever swaps the file.
int swap_in_a_fifo(dos_call call, const char* path, uint16_t) {
  // The swap is made for opens alone, and the FIFO only where a file was removed, so a path
  // without an entry gains none. Returning 0 plans no error: the open goes on and meets the FIFO
  // itself.
  if (call == dos_call::open && unlink(path) == 0) mkfifo(path, 0644);
  return 0;
}

TEST_F(DosHandles, AFileSwappedForAFifoBeforeTheOpenIsRefusedWithoutWaiting) {
  // The hook stays set until it is replaced, so the loop uses EXPECT, which carries on after a
  // failure, and the reset below is reached.
  dos_set_fault_hook(swap_in_a_fifo);
  for (const uint8_t mode : {dos_read_access, dos_write_access, dos_read_write}) {
    // The hook leaves a FIFO under the name, so each mode needs a regular file put there anew for
    // the search to find.
    put_file("SWAP.ADV", "a driver");
    uint16_t handle = 0xFFFF;
    EXPECT_EQ(dos_open("SWAP.ADV", mode, &handle), dos_access_denied) << "mode " << int(mode);
    unlink("SWAP.ADV");
  }
  dos_set_fault_hook(nullptr);
}

TEST_F(DosHandles, CreateReusesAFileThatDiffersOnlyInCase) {
  // The old text is 30 bytes and the new one 5, so a create that kept the old length would leave
  // 25 stale bytes after CLS and the line end.
  put_file("midisel.bat", "an older and longer batch file");
  uint16_t handle = 0;
  ASSERT_EQ(dos_create("MIDISEL.BAT", 0, &handle), dos_ok);
  uint16_t done = 0;
  ASSERT_EQ(write_text(handle, "CLS\r\n", &done), dos_ok);
  EXPECT_EQ(done, 5);
  ASSERT_EQ(dos_close(handle), dos_ok);
  EXPECT_EQ(file_bytes("midisel.bat"), "CLS\r\n");
  EXPECT_FALSE(exists_entry("MIDISEL.BAT")) << "a second file was made";
}

TEST_F(DosHandles, CreateMakesANewFileWithTheUmasksMode) {
  // A new file asks for 0666, and the mask 027 takes away group write and all rights of others:
  // 0666 & ~027 = 0640. The mask belongs to the whole process, so the old one is put back right
  // after the create.
  const mode_t old_mask = umask(027);
  uint16_t handle = 0;
  ASSERT_EQ(dos_create("NEW.BAT", 0, &handle), dos_ok);
  umask(old_mask);
  dos_close(handle);
  struct stat info;
  ASSERT_EQ(stat("NEW.BAT", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(info.st_size, 0);
}

TEST_F(DosHandles, CreateRefusesAReadOnlyFileAndLeavesIt) {
  put_file("VELTRO.ADV", "the old driver", 0444);
  uint16_t handle = 0;
  EXPECT_EQ(dos_create("VELTRO.ADV", 0, &handle), dos_access_denied);
  // The other spelling must find the same entry and be refused too, rather than make a second,
  // writable file beside it.
  EXPECT_EQ(dos_create("veltro.adv", 0, &handle), dos_access_denied);
  EXPECT_EQ(file_bytes("VELTRO.ADV"), "the old driver");
  struct stat info;
  ASSERT_EQ(stat("VELTRO.ADV", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
}

TEST_F(DosHandles, CreateReplacesASymbolicLinkAndLeavesItsTarget) {
  put_file("TARGET.TXT", "must stay");
  ASSERT_EQ(symlink("TARGET.TXT", "OUT.BAT"), 0);
  ASSERT_EQ(symlink("NOWHERE", "DANGLE.BAT"), 0);
  for (const char* name : {"OUT.BAT", "DANGLE.BAT"}) {
    uint16_t handle = 0;
    ASSERT_EQ(dos_create(name, 0, &handle), dos_ok) << name;
    uint16_t done = 0;
    write_text(handle, "new", &done);
    dos_close(handle);
    struct stat info;
    // lstat describes the entry itself; stat would follow a link that was left in place and report
    // a regular file for OUT.BAT.
    ASSERT_EQ(lstat(name, &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name << " is still a link";
    EXPECT_EQ(file_bytes(name), "new");
  }
  EXPECT_EQ(file_bytes("TARGET.TXT"), "must stay");
  // A create that wrote through the dangling link would have made this file.
  EXPECT_FALSE(exists_entry("NOWHERE"));
}

// Another program changes the name between create's lookup and its open, as a race would: what
// the open finds decides, so the file the name now leads to elsewhere is never cut or written.
std::function<void()> change_at_lookup;
void run_change_at_lookup(dos_step step, const char*) {
  // The hook is a plain function without state of its own, so the change reaches it through
  // change_at_lookup. Other steps, and an empty change, do nothing.
  if (step == dos_step::create_after_lookup && change_at_lookup) change_at_lookup();
}

// The change runs at every create's lookup for as long as this lives.
struct ChangeAtLookup {
  ChangeAtLookup() { dos_set_step_hook(run_change_at_lookup); }
  // Runs on an early return from a failed ASSERT as well. The stored change may refer to locals of
  // the test, so neither it nor the hook may outlive them.
  ~ChangeAtLookup() {
    dos_set_step_hook(nullptr);
    change_at_lookup = nullptr;
  }
};

TEST_F(DosHandles, CreateDecidesOnWhatItOpenedNotOnWhatItLookedAt) {
  const std::string outside = root + ".outside";  // beside the directory, on its file system
  // The directory lies outside the scratch directory, so clearing that between cases leaves it
  // alone; being on the same file system, it can hold the other end of a hard link.
  ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
  const std::string victim = outside + "/victim.txt";
  const struct {
    const char* name;
    bool existed;  // a regular file of one name at the lookup, else no entry
    std::function<void()> change;
    uint16_t status;
    const char* after;  // the name's bytes afterwards
  } cases[] = {
      {"a file swapped for a hard link outside", true,
       [&] {
         // A failed ASSERT in a lambda leaves the lambda alone: the create still runs and the
         // checks after it still report.
         ASSERT_EQ(unlink("MIDISEL.BAT"), 0);
         ASSERT_EQ(link(victim.c_str(), "MIDISEL.BAT"), 0);
       },
       dos_ok, "new"},
      {"a hard link planted where nothing was", false,
       [&] { ASSERT_EQ(link(victim.c_str(), "MIDISEL.BAT"), 0); }, dos_ok, "new"},
      {"a file swapped for a symbolic link outside", true,
       [&] {
         ASSERT_EQ(unlink("MIDISEL.BAT"), 0);
         ASSERT_EQ(symlink(victim.c_str(), "MIDISEL.BAT"), 0);
       },
       dos_ok, "new"},
      {"a file swapped for a FIFO", true,
       [] {
         ASSERT_EQ(unlink("MIDISEL.BAT"), 0);
         ASSERT_EQ(mkfifo("MIDISEL.BAT", 0644), 0);
       },
       dos_access_denied, nullptr},
      {"a file swapped for a directory", true,
       [] {
         ASSERT_EQ(unlink("MIDISEL.BAT"), 0);
         ASSERT_EQ(mkdir("MIDISEL.BAT", 0755), 0);
       },
       dos_access_denied, nullptr},
  };
  // Declared after the cases and the victim's path, so it is destroyed before them and the hook is
  // gone while what the changes refer to still exists.
  const ChangeAtLookup hook;
  for (const auto& c : cases) {
    scratch.remove_contents();
    // The victim is written anew for each case, so damage done in one case does not show up as a
    // failure of the next.
    put_file(victim, "precious");
    if (c.existed) put_file("MIDISEL.BAT", "old batch");
    change_at_lookup = c.change;
    uint16_t handle = 0;
    const uint16_t status = dos_create("MIDISEL.BAT", 0, &handle);
    change_at_lookup = nullptr;
    EXPECT_EQ(status, c.status) << c.name;
    // The FIFO and directory cases are refused and give no handle to write through or close.
    if (status == dos_ok) {
      uint16_t done = 0;
      EXPECT_EQ(write_text(handle, "new", &done), dos_ok) << c.name;
      EXPECT_EQ(dos_close(handle), dos_ok) << c.name;
    }
    // Null marks the refused cases, where the name now leads to a FIFO or a directory and there
    // are no file bytes to compare.
    if (c.after) {
      EXPECT_EQ(file_bytes("MIDISEL.BAT"), c.after) << c.name;
      struct stat info;
      ASSERT_EQ(lstat("MIDISEL.BAT", &info), 0) << c.name;
      // A link count of 2 would mean the name still shares the victim's file. For the planted hard
      // link: the lookup finds nothing, the change adds a name with count 2, and the create must
      // end with a separate file of count 1.
      EXPECT_TRUE(S_ISREG(info.st_mode) && info.st_nlink == 1) << c.name << ": a file of its own";
    }
    EXPECT_EQ(file_bytes(victim), "precious") << c.name;
  }
}

// A file with other names (hard links) under the created name: the name gets a new file with
// the old one's permissions; every other name, in the directory or outside it, keeps its bytes.
TEST_F(DosHandles, CreateReplacesAFileWithOtherNamesAndLeavesThem) {
  const std::string outside = root + ".outside";  // beside the directory, on its file system
  ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
  const struct {
    const char* created;  // the DOS name created
    const char* entry;    // the entry it finds, a hard link of `other`
    std::string other;
    Names names_after;  // in the directory
  } cases[] = {
      {"VELTRO.ADV", "VELTRO.ADV", "TANDY.ADV", {"TANDY.ADV", "VELTRO.ADV"}},
      {"VELTRO.ADV", "veltro.adv", "TANDY.ADV", {"TANDY.ADV", "veltro.adv"}},  // whatever its case
      {"MIDISEL.BAT", "MIDISEL.BAT", outside + "/victim.txt", {"MIDISEL.BAT"}},
  };
  for (const auto& c : cases) {
    // Mode 0640 differs from the 0644 a new file gets under the common mask 022, so the check
    // below can tell permissions carried over from default ones.
    put_file(c.other, "the other name's bytes", 0640);
    ASSERT_EQ(link(c.other.c_str(), c.entry), 0) << c.entry;
    uint16_t handle = 0;
    ASSERT_EQ(dos_create(c.created, 0, &handle), dos_ok) << c.entry;
    uint16_t done = 0;
    EXPECT_EQ(write_text(handle, "new", &done), dos_ok);
    EXPECT_EQ(dos_close(handle), dos_ok);

    EXPECT_EQ(file_bytes(c.entry), "new") << c.entry;
    EXPECT_EQ(file_bytes(c.other), "the other name's bytes") << c.entry;
    struct stat entry, other;
    ASSERT_EQ(lstat(c.entry, &entry), 0);
    ASSERT_EQ(lstat(c.other.c_str(), &other), 0);
    EXPECT_TRUE(S_ISREG(entry.st_mode));
    EXPECT_EQ(entry.st_mode & 07777, 0640u) << c.entry << ": the permissions stay";
    // Linking raised the count to 2. Giving the created name a file of its own leaves 1 on both
    // sides, so the old file lost just this one name.
    EXPECT_EQ(entry.st_nlink, 1u) << c.entry;
    EXPECT_EQ(other.st_nlink, 1u) << c.entry;
    // In the second case the entry keeps its spelling veltro.adv although VELTRO.ADV was asked
    // for: the replacement goes under the name found, not the name given.
    EXPECT_EQ(entry_names(), c.names_after) << "no temporary file is left";
    scratch.remove_contents();
    // Needed for the victim outside, which clearing the scratch directory does not reach. For
    // TANDY.ADV the file is already gone and the failure is ignored.
    unlink(c.other.c_str());
  }
  // rmdir takes only an empty directory, so this also shows that no temporary file was left beside
  // the victim.
  EXPECT_EQ(rmdir(outside.c_str()), 0);
}

TEST_F(DosHandles, CreateRefusesAReadOnlyFileWithOtherNames) {
  put_file("TANDY.ADV", "tandy", 0444);
  ASSERT_EQ(link("TANDY.ADV", "VELTRO.ADV"), 0);
  uint16_t handle = 0;
  EXPECT_EQ(dos_create("VELTRO.ADV", 0, &handle), dos_access_denied);
  EXPECT_EQ(file_bytes("VELTRO.ADV"), "tandy");
  // Still being one file proves that the refusal came before any replacement: a new file with the
  // same bytes would pass the check above but not this one.
  EXPECT_TRUE(dos_same_file("VELTRO.ADV", "TANDY.ADV"));
}

TEST_F(DosHandles, CreateFailuresGiveDosCodes) {
  ASSERT_EQ(mkdir("DIR.BAT", 0755), 0);
  ASSERT_EQ(mkfifo("FIFO.BAT", 0644), 0);
  uint16_t handle = 0;
  EXPECT_EQ(dos_create("DIR.BAT", 0, &handle), dos_access_denied);
  // The FIFO has no reader, so a create that waited for one would hang the test here instead of
  // failing it.
  EXPECT_EQ(dos_create("FIFO.BAT", 0, &handle), dos_access_denied);
  EXPECT_EQ(dos_create("NODIR\\X.BAT", 0, &handle), dos_path_not_found);
}

TEST_F(DosHandles, ReadWriteAndSeek) {
  uint16_t handle = 0;
  ASSERT_EQ(dos_create("DATA.BIN", 0, &handle), dos_ok);
  uint16_t done = 0;
  ASSERT_EQ(write_text(handle, "0123456789", &done), dos_ok);
  // Starts at a value that no seek below gives, so a seek that stored nothing would be noticed.
  uint32_t position = 99;
  ASSERT_EQ(dos_seek(handle, 3, dos_seek_start, &position), dos_ok);
  EXPECT_EQ(position, 3u);
  uint8_t buffer[16] = {};
  ASSERT_EQ(dos_read(handle, buffer, 4, &done), dos_ok);
  EXPECT_EQ(done, 4);
  EXPECT_EQ(memcmp(buffer, "3456", 4), 0);
  // Reading 4 bytes from 3 left the position at 7, and 7 - 2 = 5. The seek from the end then gives
  // 10 - 1 = 9, which leaves one byte to read.
  ASSERT_EQ(dos_seek(handle, -2, dos_seek_current, &position), dos_ok);
  EXPECT_EQ(position, 5u);
  ASSERT_EQ(dos_seek(handle, -1, dos_seek_end, &position), dos_ok);
  EXPECT_EQ(position, 9u);
  ASSERT_EQ(dos_read(handle, buffer, sizeof buffer, &done), dos_ok);
  EXPECT_EQ(done, 1) << "a short read is the end of the file";
  ASSERT_EQ(dos_read(handle, buffer, sizeof buffer, &done), dos_ok);
  EXPECT_EQ(done, 0);

  // A write of no bytes cuts the file where it stands, as on DOS.
  ASSERT_EQ(dos_seek(handle, 4, dos_seek_start, &position), dos_ok);
  // The position is 4 and the file has 10 bytes, so the six from "4" on are dropped and "0123"
  // remains.
  ASSERT_EQ(dos_write(handle, buffer, 0, &done), dos_ok);
  ASSERT_EQ(dos_close(handle), dos_ok);
  EXPECT_EQ(file_bytes("DATA.BIN"), "0123");
}

TEST_F(DosHandles, AFullDiskIsAShortWriteWithoutAnError) {
  uint16_t handle = 0;
  // Linux answers each write to this device with ENOSPC, which gives a full disk without filling
  // one. The count starts at 99, so the 0 must have been stored by the call.
  ASSERT_EQ(dos_open("/dev/full", dos_write_access, &handle), dos_ok);
  uint16_t done = 99;
  EXPECT_EQ(write_text(handle, "bytes", &done), dos_ok);
  EXPECT_EQ(done, 0);
  dos_close(handle);

  ASSERT_EQ(dos_create("OUT.BIN", 0, &handle), dos_ok);
  // One write is made to fail, so the next one on the same handle goes through. The file then
  // holds "bytes" once, from its start: the failed write moved nothing.
  plan_fault(dos_call::write, ENOSPC, 1);
  EXPECT_EQ(write_text(handle, "bytes", &done), dos_ok);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(planned.attempts, 1);
  EXPECT_EQ(write_text(handle, "bytes", &done), dos_ok);
  EXPECT_EQ(done, 5);
  dos_close(handle);
  EXPECT_EQ(file_bytes("OUT.BIN"), "bytes");
}

TEST_F(DosHandles, ARealFullDiskKeepsWhatFitted) {
  ScratchMount disk(root + "/DISK", "size=16k");
  if (!disk.mounted()) GTEST_SKIP() << mount_skip::reason();
  uint16_t handle = 0;
  ASSERT_EQ(dos_create("DISK\\BIG.BIN", 0, &handle), dos_ok);
  // Far more than the 16 KiB the disk is given, yet still within the 16-bit count, so the write
  // has to stop part of the way.
  std::string bytes(65024, 'b');
  uint16_t done = 0;
  EXPECT_EQ(write_text(handle, bytes, &done), dos_ok);
  EXPECT_LT(done, bytes.size());
  EXPECT_GT(done, 0);
  dos_close(handle);
  // What fitted must be the beginning of the data, with a length equal to the count reported:
  // nothing lost before it and nothing extra after it.
  EXPECT_EQ(file_bytes("DISK/BIG.BIN"), bytes.substr(0, done));
}

TEST_F(DosHandles, AClosedOrUnknownHandleIsInvalid) {
  uint16_t handle = 0;
  ASSERT_EQ(dos_create("X.BIN", 0, &handle), dos_ok);
  ASSERT_EQ(dos_close(handle), dos_ok);
  uint8_t byte;
  uint16_t done;
  uint32_t position;
  file_stamp stamp;
  // Nothing is opened after the close above, so the number cannot have been given out again and
  // the calls below all meet a closed handle.
  EXPECT_EQ(dos_close(handle), dos_invalid_handle);
  EXPECT_EQ(dos_read(handle, &byte, 1, &done), dos_invalid_handle);
  EXPECT_EQ(dos_write(handle, &byte, 1, &done), dos_invalid_handle);
  EXPECT_EQ(dos_seek(handle, 0, dos_seek_start, &position), dos_invalid_handle);
  EXPECT_EQ(dos_get_file_stamp(handle, &stamp), dos_invalid_handle);
  EXPECT_EQ(dos_close(60000), dos_invalid_handle);
}

TEST_F(DosHandles, AHandleUsedAgainstItsAccessModeIsDeniedAccess) {
  put_file("IN.BIN", "data");
  uint16_t reading = 0, writing = 0;
  ASSERT_EQ(dos_open("IN.BIN", dos_read_access, &reading), dos_ok);
  ASSERT_EQ(dos_open("IN.BIN", dos_write_access, &writing), dos_ok);
  uint8_t byte = 'x';
  // Starts at 7 so that the 0 expected below shows that a refused call still stores a count.
  uint16_t done = 7;
  EXPECT_EQ(dos_write(reading, &byte, 1, &done), dos_access_denied);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(dos_read(writing, &byte, 1, &done), dos_access_denied);
  EXPECT_EQ(done, 0);
  dos_close(reading);
  dos_close(writing);
  EXPECT_EQ(file_bytes("IN.BIN"), "data");
}

TEST_F(DosHandles, BackslashPathsAndTheRoot) {
  ASSERT_EQ(mkdir("Sub", 0755), 0);
  put_file("Sub/In.Txt", "inside");
  EXPECT_EQ(bytes_opened("Sub\\IN.TXT"), "inside");

  ASSERT_EQ(dos_chdir("SUB"), dos_ok) << "found whatever its case";
  char here[PATH_MAX];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The host's path shows the directory's own spelling, Sub, not the SUB that was asked for.
  EXPECT_EQ(std::string(here), root + "/Sub");
  EXPECT_EQ(dos_chdir("NOSUCH"), dos_path_not_found);
  EXPECT_EQ(dos_chdir(""), dos_path_not_found);
  // A lone backslash is the root, which is the host's own root and not the scratch directory.
  ASSERT_EQ(dos_chdir("\\"), dos_ok);
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  EXPECT_STREQ(here, "/");
}

TEST_F(DosHandles, SameFileThroughCaseAndLinks) {
  put_file("drv.adv", "x");
  // Has the same content as drv.adv on purpose: a comparison of bytes would call the two the same,
  // while the query asks about the file itself.
  put_file("OTHER.ADV", "x");
  ASSERT_EQ(link("drv.adv", "HARD.ADV"), 0);
  ASSERT_EQ(symlink("drv.adv", "SOFT.ADV"), 0);
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"drv.adv", "DRV.ADV", true},   {"DRV.ADV", "HARD.ADV", true},
      {"DRV.ADV", "SOFT.ADV", true},  {"DRV.ADV", "OTHER.ADV", false},
      {"DRV.ADV", "NONE.ADV", false}, {"NONE.ADV", "NONE.ADV", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dos_same_file(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(FarMemory, CopiesBetweenFarAndNear) {
  far_ptr block = far_alloc(65024);
  ASSERT_NE(block, nullptr);
  const char text[] = "far and back";
  // The copy lies near the end of the block: 12 characters and the closing zero make 13 bytes,
  // 65000 + 13 = 65013, within the 65024 allocated. The zero is copied too, so the string
  // comparison below has its end.
  near_to_far(block + 65000, text, sizeof text);
  char back[sizeof text] = {};
  far_to_near(back, block + 65000, sizeof back);
  EXPECT_STREQ(back, text);
  far_free(block);
}

}  // namespace
