// The file a search delivers is opened and looked at on its descriptor, which an open for
// reading of that name right after takes over: what each open gives must stay what an open of
// the name gives at that moment, whatever calls come between, and nothing is left open.

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "dos_delivered_file.h"
#include "dos_fixture.h"
#include "dos_services.h"

namespace {

using DosDeliveredFile = DosDirectory;

int open_descriptors() {
  int count = 0;
  DIR* listing = opendir("/proc/self/fd");
  if (!listing) return -1;
  while (const dirent* entry = readdir(listing))
    count += entry->d_name[0] != '.' ? 1 : 0;
  closedir(listing);
  return count - 1;  // the listing's own
}

// A call between the search's delivery of DRV.ADD and the open of that name. Each one that
// makes the name lead elsewhere must be seen by the open.
struct between_case {
  const char* name;
  std::function<void()> call;
  const char* opened;  // what the open of DRV.ADD then reads
};

TEST_F(DosDeliveredFile, TheOpenReadsWhatTheNameLeadsToAfterTheCallsBetween) {
  const between_case cases[] = {
      {"nothing", [] {}, "delivered"},
      // The file has a second name, so the create makes a new file under DRV.ADD: the
      // descriptor the search opened is of the old one.
      {"a create of the name", [] { create_file("DRV.ADD", "created"); }, "created"},
      {"a change of directory", [] { ASSERT_EQ(dos_chdir("SUB"), dos_ok); }, "in SUB"},
      {"an open of another file", [] { EXPECT_EQ(bytes_opened("OTHER.ADD"), "other"); },
       "delivered"},
  };
  for (const between_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(chdir(root.c_str()), 0);
    put_file("DRV.ADD", "delivered");
    put_file("OTHER.ADD", "other");
    ASSERT_EQ(unlink("SECOND.NAM") == 0 || errno == ENOENT, true);
    ASSERT_EQ(link("DRV.ADD", "SECOND.NAM"), 0);
    ASSERT_EQ(mkdir("SUB", 0755) == 0 || errno == EEXIST, true);
    put_file("SUB/DRV.ADD", "in SUB");
    find_block found{};
    ASSERT_EQ(dos_find_first("DRV.ADD", 0, &found), dos_ok);
    EXPECT_EQ(found.size, 9u) << "the details are the delivered file's";
    c.call();
    EXPECT_EQ(bytes_opened("DRV.ADD"), c.opened);
    EXPECT_EQ(file_bytes(root + "/SECOND.NAM"), "delivered") << "the other name keeps its file";
  }
}

// Of names equal but for case the search delivers the first in byte order, an open prefers the
// name as given: an open of a twin that is not the delivered file opens the twin.
TEST_F(DosDeliveredFile, AnOpenOfATwinNameOpensTheTwin) {
  put_file("DRV.ADD", "upper");
  put_file("drv.add", "lower");
  find_block found{};
  ASSERT_EQ(dos_find_first("*.ADD", 0, &found), dos_ok);
  EXPECT_EQ(bytes_opened("drv.add"), "lower");
  ASSERT_EQ(dos_find_first("*.ADD", 0, &found), dos_ok);
  EXPECT_EQ(bytes_opened("DRV.ADD"), "upper");
}

// A delivered file opened to write is opened anew, for writing.
TEST_F(DosDeliveredFile, AnOpenToWriteGetsAHandleThatWrites) {
  put_file("DRV.ADD", "delivered");
  find_block found{};
  ASSERT_EQ(dos_find_first("*.ADD", 0, &found), dos_ok);
  uint16_t handle = 0, done = 0;
  ASSERT_EQ(dos_open("DRV.ADD", dos_read_write, &handle), dos_ok);
  char text[] = "written";
  EXPECT_EQ(dos_write(handle, far_pointer_to(text), 7, &done), dos_ok);
  EXPECT_EQ(done, 7);
  EXPECT_EQ(dos_close(handle), dos_ok);
  EXPECT_EQ(file_bytes("DRV.ADD"), "writtened");
}

// The handles are the ones they would be without the search's descriptor, and a delivered file
// that nobody opens is closed by the next call.
TEST_F(DosDeliveredFile, LeavesNoDescriptorAndTheHandlesAsTheyWouldBe) {
  put_file("A.ADD", "a");
  put_file("B.ADD", "b");
  const int before = open_descriptors();
  uint16_t plain = 0;
  ASSERT_EQ(dos_open("B.ADD", dos_read_access, &plain), dos_ok);
  ASSERT_EQ(dos_close(plain), dos_ok);

  find_block found{};
  ASSERT_EQ(dos_find_first("*.ADD", 0, &found), dos_ok);  // A.ADD, kept open
  EXPECT_STREQ(found.name, "A.ADD");
  uint16_t after_search = 0;
  ASSERT_EQ(dos_open("B.ADD", dos_read_access, &after_search), dos_ok);
  EXPECT_EQ(after_search, plain) << "an open of another name";
  ASSERT_EQ(dos_close(after_search), dos_ok);

  ASSERT_EQ(dos_find_first("*.ADD", 0, &found), dos_ok);
  ASSERT_EQ(dos_find_next(&found), dos_ok);  // B.ADD, kept open
  EXPECT_EQ(dos_find_next(&found), dos_no_more_files);
  EXPECT_EQ(open_descriptors(), before) << "after the search's end";

  ASSERT_EQ(dos_find_first("*.ADD", 0, &found), dos_ok);
  uint16_t handle = 0;
  ASSERT_EQ(dos_create("NEW.BAT", 0, &handle), dos_ok);
  EXPECT_EQ(handle, plain) << "a create";
  ASSERT_EQ(dos_close(handle), dos_ok);
  EXPECT_EQ(open_descriptors(), before) << "after a create";
}

bool is_open(int descriptor) {
  return fcntl(descriptor, F_GETFD) != -1 || errno != EBADF;
}

// Keeping a descriptor closes the one kept before, which is then no longer taken; a path too
// long to record closes the descriptor given as well, and keeps nothing.
TEST_F(DosDeliveredFile, KeepingADescriptorClosesTheOneKeptBefore) {
  put_file("A.ADD", "a");
  put_file("B.ADD", "b");
  struct keep_case {
    const char* name;
    std::string second_path;
    bool second_kept;
  };
  const keep_case cases[] = {
      {"another file", root + "/B.ADD", true},
      {"a path too long to record", root + "/" + std::string(PATH_MAX, 'B'), false},
  };
  for (const keep_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string first_path = root + "/A.ADD";
    const int first = open(first_path.c_str(), O_RDONLY);
    const int second = open("B.ADD", O_RDONLY);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    struct stat first_info, second_info, taken_info;
    ASSERT_EQ(fstat(first, &first_info), 0);
    ASSERT_EQ(fstat(second, &second_info), 0);
    keep_delivered_file(first, first_path.c_str(), first_info);
    keep_delivered_file(second, c.second_path.c_str(), second_info);
    EXPECT_FALSE(is_open(first)) << "the descriptor kept before";
    EXPECT_EQ(take_delivered_file(first_path.c_str(), &taken_info), -1);
    EXPECT_EQ(is_open(second), c.second_kept);
    const int taken = take_delivered_file(c.second_path.c_str(), &taken_info);
    EXPECT_EQ(taken, c.second_kept ? second : -1);
    if (taken >= 0) {
      EXPECT_EQ(taken_info.st_ino, second_info.st_ino);
      close(taken);
    }
    forget_delivered_file();
  }
}

}  // namespace
