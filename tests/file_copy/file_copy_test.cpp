// Copies through copy_files and copy_file on real files: bytes, exact times, chunks, matches,
// prefixes, and the destinations that must be left alone.

#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "dos_faults.h"
#include "file_copy.h"
#include "file_copy_fixture.h"

namespace {

// Records the DOS calls of a copy without making any of them fail.
struct call_log {
  // Paths are kept in call order with repeats, so a test can check the sequence as well as the
  // number of opens and creates.
  std::vector<std::string> opened;
  std::vector<std::string> created;
  int reads = 0;
  int writes = 0;
};
// Shared by the hooks and the tests. SetUp empties it, and a test that loops or makes DOS calls of
// its own empties it again before the copy it measures.
call_log calls;

// Fault hook that returns 0 for whatever it sees, so the call goes ahead; a nonzero errno value
// would make it fail. The path is read just for open and create.
int record_call(dos_call call, const char* path, uint16_t) {
  switch (call) {
    case dos_call::open:
      calls.opened.emplace_back(path);
      break;
    case dos_call::create:
      calls.created.emplace_back(path);
      break;
    case dos_call::read:
      ++calls.reads;
      break;
    case dos_call::write:
      ++calls.writes;
      break;
    default:
      break;
  }
  return 0;
}

class FileCopy : public CopyDirectory {
 protected:
  // The hook goes in after the directory is ready and comes out before the directory is torn down,
  // so it never outlives the test that set it.
  void SetUp() override {
    CopyDirectory::SetUp();
    calls = {};
    dos_set_fault_hook(record_call);
  }
  void TearDown() override {
    dos_set_fault_hook(nullptr);
    CopyDirectory::TearDown();
  }

  // "VELTRO.ADV" as an earlier install left it.
  static void make_earlier_install(const std::string& bytes) {
    write_file("VELTRO.ADV", bytes);
    // The time has to be set after the write, because writing the file gives it the current time.
    set_modification_time("VELTRO.ADV", earlier_time);
  }

  // Expects the date source_time, so it suits files laid out with make_source; a test that dates
  // its source otherwise has to compare the time itself.
  static void expect_copy_of(const std::string& bytes, const std::string& path = "VELTRO.ADV") {
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files, which can run to
    // hundreds of thousands of bytes.
    EXPECT_TRUE(read_file(path) == bytes) << path << " differs from its source";
    EXPECT_PRED2(same_time, modification_time(path), source_time)
        << describe(modification_time(path));
  }
};

struct size_case {
  size_t size;
  int writes;  // one per chunk of 65,024 bytes
};

std::ostream& operator<<(std::ostream& out, const size_case& c) {
  return out << c.size << " bytes";
}

class CopySizes : public FileCopy, public testing::WithParamInterface<size_case> {};

TEST_P(CopySizes, GiveIdenticalBytesAndTimeInChunksOfTheBuffer) {
  const std::string bytes = pattern_bytes(GetParam().size);
  make_source("DRIVER.ADV", bytes);
  // Counted before the copy, so that a handle left open by it shows up as a difference afterwards.
  const int descriptors = open_descriptor_count();

  EXPECT_EQ(copy_file("DRIVER.ADV", "VELTRO.ADV"), 0);

  expect_copy_of(bytes);
  EXPECT_EQ(calls.writes, GetParam().writes);
  // For 65,025 bytes the reads deliver 65,024, 1 and 0 bytes: three reads for two writes. An empty
  // source takes one read and no write.
  EXPECT_EQ(calls.reads, GetParam().writes + 1);  // the last read delivers nothing
  EXPECT_EQ(open_descriptor_count(), descriptors);
}

// The sizes sit on the edges of a chunk: empty, exactly one, one byte over, and five full ones.
// The last is 307,217 bytes, four chunks of 65,024 and a fifth of 47,121.
INSTANTIATE_TEST_SUITE_P(Sizes, CopySizes,
                         testing::Values(size_case{0, 0}, size_case{65024, 1}, size_case{65025, 2},
                                         size_case{5 * 65024, 5}, size_case{300 * 1024 + 17, 5}));

// Reproducible builds date their files 1970-01-01 00:00:00.0: that time is copied as it is, not
// taken for a missing one.
TEST_F(FileCopy, SourceDatedAtTheEpochGivesACopyDatedAtTheEpoch) {
  make_earlier_install("earlier driver");
  write_file("DRIVER.ADV", "reproducible");
  const timespec epoch = {0, 0};
  set_modification_time("DRIVER.ADV", epoch);
  EXPECT_EQ(copy_files("DRIVER.ADV", "VELTRO.ADV"), 0);
  EXPECT_PRED2(same_time, modification_time("VELTRO.ADV"), epoch)
      << describe(modification_time("VELTRO.ADV"));
}

TEST_F(FileCopy, MissingSourceCopiesNothing) {
  make_earlier_install("earlier driver");
  EXPECT_EQ(copy_files("MISSING.ADV", "VELTRO.ADV"), -1) << "nothing matched: nothing installed";
  EXPECT_EQ(read_file("VELTRO.ADV"), "earlier driver");
  EXPECT_PRED2(same_time, modification_time("VELTRO.ADV"), earlier_time);

  // The second round starts without a destination: a failed search must not leave a new, empty
  // file behind.
  ASSERT_EQ(unlink("VELTRO.ADV"), 0);
  EXPECT_EQ(copy_files("MISSING.ADV", "VELTRO.ADV"), -1);
  EXPECT_FALSE(file_exists("VELTRO.ADV"));
  // The log was not emptied between the two copies, so this covers both.
  EXPECT_TRUE(calls.created.empty());
}

// Another program puts a device under the driver's name after the search found the file, just
// before the copy's open (the seam's hook runs there). Reads past the first few fail, so that a
// copy that took the device would stop rather than fill the disk.
const char* device_for_the_open = nullptr;

int swap_source_for_device(dos_call call, const char* path, uint16_t handle) {
  if (call == dos_call::open && device_for_the_open && strcmp(path, "DRIVER.ADV") == 0) {
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to return
    // an int.
    EXPECT_EQ(unlink("DRIVER.ADV"), 0);
    EXPECT_EQ(symlink(device_for_the_open, "DRIVER.ADV"), 0);
    // Cleared so that the swap happens once; a later open of the same name goes through untouched.
    device_for_the_open = nullptr;
  }
  record_call(call, path, handle);
  // The read has already been counted here, so reads 1 to 3 pass and the fourth gets EIO.
  return call == dos_call::read && calls.reads > 3 ? EIO : 0;
}

TEST_F(FileCopy, ADeviceSwappedInBeforeTheOpenIsNotCopied) {
  // /dev/zero never ends and /dev/null ends at once, so a copy that took them would either run on
  // or leave an empty driver.
  for (const char* device : {"/dev/zero", "/dev/null"}) {
    SCOPED_TRACE(device);
    calls = {};
    make_earlier_install("earlier driver");
    make_source("DRIVER.ADV", "the driver");
    const int descriptors = open_descriptor_count();
    device_for_the_open = device;
    dos_set_fault_hook(swap_source_for_device);
    EXPECT_EQ(copy_files("DRIVER.ADV", "VELTRO.ADV"), -1);
    EXPECT_EQ(calls.opened, std::vector<std::string>{"DRIVER.ADV"}) << "the swap was made";
    EXPECT_TRUE(calls.created.empty());
    EXPECT_EQ(calls.reads, 0);
    EXPECT_EQ(read_file("VELTRO.ADV"), "earlier driver");
    EXPECT_PRED2(same_time, modification_time("VELTRO.ADV"), earlier_time);
    EXPECT_EQ(open_descriptor_count(), descriptors);
    // Removes the link, not the device. Otherwise the next round's make_source would write through
    // it.
    ASSERT_EQ(unlink("DRIVER.ADV"), 0);
  }
}

TEST_F(FileCopy, LongerDestinationIsReplacedByTheSource) {
  // 195,072 bytes are replaced by 1,000: if the old length were kept, a tail of 194,072 bytes
  // would make the comparison fail.
  make_earlier_install(pattern_bytes(3 * 65024, 2));
  const std::string bytes = pattern_bytes(1000);
  make_source("DRIVER.ADV", bytes);
  EXPECT_EQ(copy_files("DRIVER.ADV", "VELTRO.ADV"), 0);
  expect_copy_of(bytes);
}

TEST_F(FileCopy, ReadOnlyDestinationIsKept) {
  make_earlier_install("earlier driver");
  // Changing the mode leaves the modification time alone, so earlier_time still holds below. Root
  // is not stopped by these bits, yet the test expects the refusal for root too.
  ASSERT_EQ(chmod("VELTRO.ADV", 0444), 0);
  make_source("DRIVER.ADV", pattern_bytes(100));
  const int descriptors = open_descriptor_count();

  EXPECT_EQ(copy_file("DRIVER.ADV", "VELTRO.ADV"), -1);

  EXPECT_EQ(read_file("VELTRO.ADV"), "earlier driver");
  EXPECT_PRED2(same_time, modification_time("VELTRO.ADV"), earlier_time);
  struct stat info;
  ASSERT_EQ(stat("VELTRO.ADV", &info), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 07777, 0444u);
  EXPECT_EQ(open_descriptor_count(), descriptors);
}

TEST_F(FileCopy, SeveralMatchesAreCopiedInTurnInSearchOrder) {
  // A.ADV, B.ADV and C.ADV get different patterns, so the bytes at the destination tell which
  // match was copied last. At 70,000 bytes each also needs two chunks.
  for (unsigned i = 0; i < 3; ++i)
    make_source(std::string(1, static_cast<char>('A' + i)) + ".ADV", pattern_bytes(70000, i));
  write_file("OTHER.ADD", "not a match");
  ASSERT_EQ(mkdir("out", 0755), 0);

  std::vector<std::string> delivered;
  find_block found;
  // The order of a search is not assumed to be alphabetical: the test runs the same search first
  // and takes its order as the expected one.
  for (uint16_t error = dos_find_first("*.ADV", 0, &found); error == dos_ok;
       error = dos_find_next(&found))
    delivered.emplace_back(found.name);
  ASSERT_EQ(delivered.size(), 3u);
  calls = {};

  EXPECT_EQ(copy_files("*.ADV", "out/VELTRO.DRV"), 0);

  EXPECT_EQ(calls.opened, delivered);
  EXPECT_EQ(calls.created, std::vector<std::string>(3, "out/VELTRO.DRV"));
  // All three matches go to the same destination, each replacing the one before, so the last one
  // found is what remains.
  expect_copy_of(read_file(delivered.back()), "out/VELTRO.DRV");
}

// The first two are passed to copy_files as written; the other two are the real paths that they
// must lead to.
struct prefix_case {
  const char* pattern;
  const char* destination;
  const char* source_on_disk;
  const char* destination_on_disk;
};

std::ostream& operator<<(std::ostream& out, const prefix_case& c) {
  return out << '"' << c.pattern << "\" to \"" << c.destination << '"';
}

class CopyPrefixes : public FileCopy, public testing::WithParamInterface<prefix_case> {};

TEST_P(CopyPrefixes, PutTheFoundNameAfterThePatternsDirectory) {
  const prefix_case& c = GetParam();
  ASSERT_EQ(mkdir("drivers", 0755), 0);
  ASSERT_EQ(mkdir("out", 0755), 0);
  const std::string bytes = pattern_bytes(2000);
  make_source(c.source_on_disk, bytes);
  // A neighbour in the same directory with other bytes, so a copy that picked the wrong file would
  // be noticed.
  make_source("drivers/OTHER.ADV", pattern_bytes(10, 9));

  EXPECT_EQ(copy_files(c.pattern, c.destination), 0);

  expect_copy_of(bytes, c.destination_on_disk);
}

// Between them the cases cover a wildcard behind a directory, leading blanks with backslashes as
// separators, lower-case names, and a destination without an extension.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, CopyPrefixes,
    testing::Values(
        prefix_case{"drivers/M*.ADV", "out/VELTRO.ADV", "drivers/MT32.ADV", "out/VELTRO.ADV"},
        prefix_case{"  drivers\\MT32.ADV", "out\\VELTRO.ADV", "drivers/MT32.ADV", "out/VELTRO.ADV"},
        prefix_case{"drivers/mt*.adv", "VELTRO.ADV", "drivers/mt32.adv", "VELTRO.ADV"},
        prefix_case{"drivers/MT32.ADV", "VELTRO", "drivers/MT32.ADV", "VELTRO"}));

TEST_F(FileCopy, DestinationsNamingNoFileAreNotWritten) {
  ASSERT_EQ(mkdir("out", 0755), 0);
  make_source("DRIVER.ADV", "driver");
  // The first two end in a separator and so have no file name. The others break the 8.3 form:
  // LONGERNAME has ten characters and ADVX four.
  for (const char* destination : {"out/", "out\\", "LONGERNAME.ADV", "VELTRO.ADVX"}) {
    EXPECT_EQ(copy_files("DRIVER.ADV", destination), -1) << destination;
    EXPECT_TRUE(calls.created.empty()) << destination;
  }
  EXPECT_TRUE(std::filesystem::is_empty("out"));
}

// A source that is the destination itself must come through whole, not cut to length 0.
struct same_file_case {
  const char* name;
  // A plain function pointer, which a lambda converts to as long as it captures nothing; the cases
  // reach kept_bytes because it is at namespace scope.
  void (*lay_out)();  // leaves "VELTRO.ADV" or its on-disk form with the kept bytes
  void (*copy)();
  const char* kept_on_disk;
};

std::ostream& operator<<(std::ostream& out, const same_file_case& c) {
  return out << c.name;
}

// Longer than one chunk of 65,024 bytes, so a file cut off after the first chunk would be noticed
// too.
const std::string kept_bytes = pattern_bytes(70000, 7);

class SameFile : public FileCopy, public testing::WithParamInterface<same_file_case> {};

TEST_P(SameFile, IsLeftAsItIs) {
  GetParam().lay_out();
  const int descriptors = open_descriptor_count();
  GetParam().copy();
  expect_copy_of(kept_bytes, GetParam().kept_on_disk);
  // A create would already have cut the file to length 0, so the copy must recognise the file
  // before it gets that far.
  EXPECT_TRUE(calls.created.empty());
  EXPECT_EQ(open_descriptor_count(), descriptors);
}

// Each case expects 0: a source that already is the destination counts as copied. The names become
// test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameFile,
    testing::Values(
        same_file_case{"OwnName", [] { make_source("VELTRO.ADV", kept_bytes); },
                       [] { EXPECT_EQ(copy_files("VELTRO.ADV", "VELTRO.ADV"), 0); }, "VELTRO.ADV"},
        same_file_case{"PatternMatchingTheDestination",
                       [] { make_source("VELTRO.ADV", kept_bytes); },
                       [] { EXPECT_EQ(copy_files("VEL*.*", "VELTRO.ADV"), 0); }, "VELTRO.ADV"},
        same_file_case{"HardLink",
                       [] {
                         make_source("DRIVER.ADV", kept_bytes);
                         // Two names for one file, which comparing paths would not reveal. A
                         // failed ASSERT leaves just this lambda; the test itself goes on.
                         ASSERT_EQ(link("DRIVER.ADV", "VELTRO.ADV"), 0);
                       },
                       [] { EXPECT_EQ(copy_file("DRIVER.ADV", "VELTRO.ADV"), 0); }, "VELTRO.ADV"},
        same_file_case{"SymbolicLink",
                       [] {
                         make_source("DRIVER.ADV", kept_bytes);
                         // The copy runs from the link to its target, so DRIVER.ADV is the file
                         // that must keep its bytes.
                         ASSERT_EQ(symlink("DRIVER.ADV", "VELTRO.ADV"), 0);
                       },
                       [] { EXPECT_EQ(copy_file("VELTRO.ADV", "DRIVER.ADV"), 0); }, "DRIVER.ADV"},
        same_file_case{"NameDifferingInCase", [] { make_source("veltro.adv", kept_bytes); },
                       [] { EXPECT_EQ(copy_file("Veltro.Adv", "VELTRO.ADV"), 0); }, "veltro.adv"},
        same_file_case{"LowerCaseFileFoundBySearch", [] { make_source("veltro.adv", kept_bytes); },
                       [] { EXPECT_EQ(copy_files("*.ADV", "VELTRO.ADV"), 0); }, "veltro.adv"}),
    [](const testing::TestParamInfo<same_file_case>& param) { return param.param.name; });

TEST_F(FileCopy, PatternMatchingTheDestinationStillCopiesTheOtherMatch) {
  make_earlier_install("earlier driver");
  const std::string bytes = pattern_bytes(80000, 3);
  make_source("MT32.ADV", bytes);
  // The pattern finds VELTRO.ADV as well as MT32.ADV. The match with itself is passed over without
  // a create, so the result is the same whichever is found first.
  EXPECT_EQ(copy_files("*.ADV", "VELTRO.ADV"), 0);
  expect_copy_of(bytes);
  EXPECT_EQ(calls.created, std::vector<std::string>{"VELTRO.ADV"});
}

}  // namespace
