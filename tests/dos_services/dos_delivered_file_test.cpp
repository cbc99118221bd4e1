// An open for reading of the name a search has just delivered opens the entry the search found
// it in: what each open gives must stay what an open of the name gives at that moment, whatever
// calls come between; a match that nobody opens is never opened, and nothing is left open.

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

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

// The names of the files opened in the current directory since the watch began, in order.
class OpenWatch {
 public:
  OpenWatch() : watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(watch, 0);
    EXPECT_GE(inotify_add_watch(watch, ".", IN_OPEN), 0);
  }
  ~OpenWatch() { close(watch); }
  std::vector<std::string> opened() {
    std::vector<std::string> names;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
      for (char* at = events; at < events + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && (event->mask & IN_ISDIR) == 0) names.emplace_back(event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int watch;
};

// The search looks at each match by its name; only the open of one opens it, under the name the
// search found it by, whatever the case of the name asked for.
TEST_F(DosDeliveredFile, OnlyTheMatchesThatAreOpenedAreOpened) {
  for (const char* name : {"a.add", "B.ADD", "c.Add", "D.ADD"})
    put_file(name, "driver");
  OpenWatch watch;
  find_block found{};
  std::vector<std::string> delivered;
  for (uint16_t status = dos_find_first("*.ADD", 0, &found); status == dos_ok;
       status = dos_find_next(&found)) {
    delivered.emplace_back(found.name);
    if (delivered.size() == 1 || delivered.size() == 3) {
      EXPECT_EQ(bytes_opened(found.name), "driver");
    }
  }
  EXPECT_EQ(delivered, (std::vector<std::string>{"A.ADD", "B.ADD", "C.ADD", "D.ADD"}));
  EXPECT_EQ(watch.opened(), (std::vector<std::string>{"a.add", "c.Add"}));
}

// Another program puts something else under the delivered name before the open: the open takes
// only a regular file, as the search does, and never waits.
struct swap_case {
  const char* name;
  std::function<void()> swap;
  const char* opened;
};

TEST_F(DosDeliveredFile, WhatIsPutUnderTheNameBeforeTheOpenIsTakenOnlyWhenARegularFile) {
  const swap_case cases[] = {
      {"another regular file", [] { ASSERT_EQ(rename("OTHER.ADD", "drv.add"), 0); }, "other"},
      {"a FIFO", [] { ASSERT_EQ(mkfifo("drv.add", 0644), 0); }, "(not opened: DOS error 5)"},
      {"a link to /dev/zero", [] { ASSERT_EQ(symlink("/dev/zero", "drv.add"), 0); },
       "(not opened: DOS error 5)"},
      {"a link to /dev/null", [] { ASSERT_EQ(symlink("/dev/null", "drv.add"), 0); },
       "(not opened: DOS error 5)"},
      {"a directory", [] { ASSERT_EQ(mkdir("drv.add", 0755), 0); }, "(not opened: DOS error 5)"},
      {"nothing", [] {}, "(not opened: DOS error 2)"},
  };
  for (const swap_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch.remove_contents();
    put_file("drv.add", "delivered");
    put_file("OTHER.ADD", "other");
    find_block found{};
    ASSERT_EQ(dos_find_first("DRV.ADD", 0, &found), dos_ok);
    ASSERT_EQ(unlink("drv.add"), 0);
    c.swap();
    EXPECT_EQ(bytes_opened(found.name), c.opened);
  }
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

// Keeping a match forgets the one kept before, which is then no longer taken; a path too long to
// record keeps nothing.
TEST_F(DosDeliveredFile, KeepingAMatchForgetsTheOneKeptBefore) {
  struct keep_case {
    const char* name;
    std::string second_listed;
    bool second_kept;
  };
  const keep_case cases[] = {
      {"another file", root + "/b.add", true},
      {"a path too long to record", root + "/" + std::string(PATH_MAX, 'b'), false},
  };
  for (const keep_case& c : cases) {
    SCOPED_TRACE(c.name);
    keep_delivered_file("", "A.ADD", (root + "/a.add").c_str());
    keep_delivered_file("", "B.ADD", c.second_listed.c_str());
    host_path listed{};
    EXPECT_FALSE(take_delivered_file("A.ADD", &listed)) << "the match kept before";
    EXPECT_EQ(take_delivered_file("B.ADD", &listed), c.second_kept);
    if (c.second_kept) {
      EXPECT_EQ(listed.text, c.second_listed);
    }
    EXPECT_FALSE(take_delivered_file("B.ADD", &listed)) << "taken once only";
    forget_delivered_file();
  }
}
}  // namespace
