// The failures of copy_file: one table through the DOS services' fault seam and the far memory
// allocator, and a disk that really fills up.

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "critical_error.h"
#include "dos_faults.h"
#include "file_copy.h"
#include "file_copy_fixture.h"
#include "file_copy_memory.h"
#include "mount_skip.h"

namespace {

// The copy's far buffer comes from these while a failure case runs, so a case can refuse the
// buffer and see that every block handed out is freed again.
bool refuse_far_memory = false;
int far_blocks_outstanding = 0;

far_ptr counted_far_alloc(uint32_t bytes) {
  if (refuse_far_memory) return nullptr;
  const far_ptr block = far_alloc(bytes);
  if (block != nullptr) ++far_blocks_outstanding;
  return block;
}

void counted_far_free(far_ptr block) {
  if (block != nullptr) --far_blocks_outstanding;
  far_free(block);
}

constexpr size_t chunk = copy_buffer_size;
const std::string source_bytes = pattern_bytes(2 * chunk + 1000, 5);  // three chunks
const std::string earlier_bytes = "the driver of an earlier install";

// Which attempt of which call fails, with what.
struct fault {
  dos_call call;
  int attempt;  // 1 for the first call of that kind
  int error;    // errno value
};
fault planned;
int attempts_seen;

int inject_fault(dos_call call, const char*, uint16_t) {
  if (call != planned.call) return 0;
  return ++attempts_seen == planned.attempt ? planned.error : 0;
}

enum class holds { earlier_install, nothing, first_chunk, whole_source };
enum class dated { earlier_install, by_the_copy, like_the_source };

struct failure_case {
  const char* name;
  fault injected;
  bool refuse_buffer;
  int result;
  holds destination;
  dated destination_time;
};

std::ostream& operator<<(std::ostream& out, const failure_case& c) {
  return out << c.name;
}

std::string expected_bytes(holds what) {
  switch (what) {
    case holds::earlier_install:
      return earlier_bytes;
    case holds::nothing:
      return "";
    case holds::first_chunk:
      return source_bytes.substr(0, chunk);
    case holds::whole_source:
      return source_bytes;
  }
  return {};
}

class CopyFailures : public CopyDirectory, public testing::WithParamInterface<failure_case> {
 protected:
  void SetUp() override {
    CopyDirectory::SetUp();
    copy_buffer_memory = {counted_far_alloc, counted_far_free};
  }
  void TearDown() override {
    dos_set_fault_hook(nullptr);
    refuse_far_memory = false;
    copy_buffer_memory = saved_memory_;
    CopyDirectory::TearDown();
  }

 private:
  const copy_buffer_allocator saved_memory_ = copy_buffer_memory;
};

TEST_P(CopyFailures, ReleaseWhatWasTakenAndLeaveTheDestinationAsTheTableSays) {
  const failure_case& c = GetParam();
  make_source("DRIVER.ADV", source_bytes);
  write_file("VELTRO.ADV", earlier_bytes);
  set_modification_time("VELTRO.ADV", earlier_time);
  const int descriptors = open_descriptor_count();
  far_blocks_outstanding = 0;

  planned = c.injected;
  attempts_seen = 0;
  refuse_far_memory = c.refuse_buffer;
  dos_set_fault_hook(inject_fault);
  const int result = copy_file("DRIVER.ADV", "VELTRO.ADV");
  dos_set_fault_hook(nullptr);

  EXPECT_EQ(result, c.result);
  EXPECT_EQ(open_descriptor_count(), descriptors) << "a handle was left open";
  EXPECT_EQ(far_blocks_outstanding, 0) << "the buffer was not freed";
  EXPECT_TRUE(read_file("VELTRO.ADV") == expected_bytes(c.destination))
      << "destination holds " << read_file("VELTRO.ADV").size() << " bytes";
  const timespec time = modification_time("VELTRO.ADV");
  switch (c.destination_time) {
    case dated::earlier_install:
      EXPECT_PRED2(same_time, time, earlier_time);
      break;
    case dated::like_the_source:
      EXPECT_PRED2(same_time, time, source_time);
      break;
    case dated::by_the_copy:
      EXPECT_FALSE(same_time(time, source_time) || same_time(time, earlier_time)) << describe(time);
      break;
  }
  EXPECT_EQ(read_file("DRIVER.ADV").size(), source_bytes.size()) << "the source was changed";
}

const fault no_fault = {dos_call::chdir, 0, 0};

// What each failure leaves: the result, the destination's bytes and its date and time.
const failure_case failure_cases[] = {
    // name, injected, refuse_buffer, result, destination, destination_time
    {"NoFreeHandleForTheSource",
     {dos_call::open, 1, EMFILE},
     false,
     -1,
     holds::earlier_install,
     dated::earlier_install},
    {"SourceMissing",
     {dos_call::open, 1, ENOENT},
     false,
     -1,
     holds::earlier_install,
     dated::earlier_install},
    {"SourceTimeUnreadable",
     {dos_call::get_file_stamp, 1, EBADF},
     false,
     -1,
     holds::earlier_install,
     dated::earlier_install},
    {"DestinationNotCreated",
     {dos_call::create, 1, EACCES},
     false,
     -1,
     holds::earlier_install,
     dated::earlier_install},
    {"BufferRefused", no_fault, true, -1, holds::nothing, dated::by_the_copy},
    {"FirstReadFails", {dos_call::read, 1, EBADF}, false, -1, holds::nothing, dated::by_the_copy},
    {"SecondReadFails",
     {dos_call::read, 2, EBADF},
     false,
     -1,
     holds::first_chunk,
     dated::by_the_copy},
    {"SecondWriteFails",
     {dos_call::write, 2, EBADF},
     false,
     -1,
     holds::first_chunk,
     dated::by_the_copy},
    {"DiskFullOnSecondWrite",
     {dos_call::write, 2, ENOSPC},
     false,
     -1,
     holds::first_chunk,
     dated::by_the_copy},
    {"DestinationTimeNotSet",
     {dos_call::set_file_stamp, 1, EPERM},
     false,
     0,
     holds::whole_source,
     dated::by_the_copy},
    {"NoFailure", no_fault, false, 0, holds::whole_source, dated::like_the_source},
};

INSTANTIATE_TEST_SUITE_P(Table, CopyFailures, testing::ValuesIn(failure_cases),
                         [](const testing::TestParamInfo<failure_case>& param) {
                           return param.param.name;
                         });

int retry_answers;
critical_error_answer count_and_retry() {
  ++retry_answers;
  return answer_retry;
}

// A write fault that the user answers with retry at the disk error prompt: the write is
// repeated and the copy never sees the failure.
class CopyRetry : public CopyDirectory {
 protected:
  void TearDown() override {
    dos_set_fault_hook(nullptr);
    dos_set_critical_error_hook(nullptr);
    CopyDirectory::TearDown();
  }
};

TEST_F(CopyRetry, WriteFaultAnsweredWithRetryGivesACompleteCopy) {
  make_source("DRIVER.ADV", source_bytes);
  planned = {dos_call::write, 2, EIO};
  attempts_seen = 0;
  retry_answers = 0;
  dos_set_critical_error_hook(count_and_retry);
  dos_set_fault_hook(inject_fault);

  EXPECT_EQ(copy_file("DRIVER.ADV", "VELTRO.ADV"), 0);
  EXPECT_EQ(retry_answers, 1);
  EXPECT_TRUE(read_file("VELTRO.ADV") == source_bytes);
  EXPECT_PRED2(same_time, modification_time("VELTRO.ADV"), source_time);
}

// copy_files says whether every match came through whole; a match that failed does not keep the
// later ones from being copied.
TEST_F(CopyFailures, OneFailedMatchMakesTheWholeCopyFail) {
  ASSERT_EQ(mkdir("out", 0755), 0);
  make_source("A.ADV", "first driver");
  make_source("B.ADV", source_bytes);
  planned = {dos_call::create, 1, EACCES};  // the create for the first match
  attempts_seen = 0;
  dos_set_fault_hook(inject_fault);
  EXPECT_EQ(copy_files("*.ADV", "out/VELTRO.ADV"), -1);
  dos_set_fault_hook(nullptr);
  EXPECT_EQ(attempts_seen, 2) << "the second match was not copied";
  EXPECT_TRUE(read_file("out/VELTRO.ADV") == source_bytes);
}

// The copy ends by closing the source, then the destination. A destination whose close fails may
// not hold what was written, so the copy is not whole; the source's close does not matter. An
// injected close leaves its descriptor open, so these cases stay out of the table's handle count.
TEST_F(CopyFailures, OnlyAFailedCloseOfTheDestinationFailsTheCopy) {
  make_source("DRIVER.ADV", source_bytes);
  for (const int failing_close : {1, 2}) {
    planned = {dos_call::close, failing_close, EDQUOT};
    attempts_seen = 0;
    dos_set_fault_hook(inject_fault);
    const int result = copy_file("DRIVER.ADV", "VELTRO.ADV");
    dos_set_fault_hook(nullptr);
    EXPECT_EQ(result, failing_close == 2 ? -1 : 0) << "close " << failing_close << " failed";
    EXPECT_EQ(attempts_seen, 2) << "both handles are closed";
    EXPECT_TRUE(read_file("VELTRO.ADV") == source_bytes);
  }
}

// A tmpfs of 64 KiB, mounted for one test and always unmounted again.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& path) : path_(path) {
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_ && umount(path_.c_str()) != 0) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_;
};

class FullDisk : public CopyDirectory {};

TEST_F(FullDisk, KeepsWhatWasWrittenDatedByTheCopy) {
  if (geteuid() != 0) GTEST_SKIP() << mount_skip::needs_root;
  ASSERT_EQ(mkdir("disk", 0755), 0);
  SmallDisk disk("disk");
  if (!disk.mounted()) GTEST_SKIP() << mount_skip::reason();
  const std::string bytes = pattern_bytes(200 * 1024, 6);
  make_source("DRIVER.ADV", bytes);
  const int descriptors = open_descriptor_count();

  EXPECT_EQ(copy_file("DRIVER.ADV", "disk/VELTRO.ADV"), -1);

  EXPECT_EQ(open_descriptor_count(), descriptors);
  const std::string written = read_file("disk/VELTRO.ADV");
  EXPECT_GE(written.size(), chunk);  // the first chunk fits
  EXPECT_LE(written.size(), 64u * 1024);
  EXPECT_TRUE(bytes.compare(0, written.size(), written) == 0) << "not what the source begins with";
  EXPECT_FALSE(same_time(modification_time("disk/VELTRO.ADV"), source_time));
}

}  // namespace
