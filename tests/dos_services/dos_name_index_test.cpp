// Finding files whatever their case from the index of the last listing: a scan reads its
// directory once however many files it opens, the index chooses as a listing would, and any
// change of the directory after the listing, by the program or by another, is seen.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "dos_fixture.h"
#include "dos_name_index.h"
#include "dos_services.h"

namespace {

int listings = 0;  // directories opened for reading, by anyone in this test program

}  // namespace

// In front of the C library's: every listing the services take is counted.
extern "C" DIR* opendir(const char* name) {
  using opendir_type = DIR* (*)(const char*);
  static const auto real = reinterpret_cast<opendir_type>(dlsym(RTLD_NEXT, "opendir"));
  ++listings;
  return real(name);
}

namespace {

using DosNameIndex = DosDirectory;

timespec directory_changed() {
  struct stat info {};
  EXPECT_EQ(stat(".", &info), 0);
  return info.st_ctim;
}

// Until the clock has left the tick of the current directory's last change: a listing then
// stands for it, and only a change after the listing moves its change time on. The change time
// cannot be set back, so the clock is waited for (a few milliseconds).
void settle_directory() {
  const timespec changed = directory_changed();
  for (timespec now{};
       clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 && !time_tells_later_changes(changed, now);)
    usleep(1000);
}

// A whole search, as the programs run it: each file it delivers is opened and read.
int open_each_found(const char* pattern) {
  int opened = 0;
  find_block found{};
  for (uint16_t status = dos_find_first(pattern, 0, &found); status == dos_ok;
       status = dos_find_next(&found))
    opened += bytes_opened(found.name) == "driver" ? 1 : 0;
  return opened;
}

TEST_F(DosNameIndex, AScanListsTheDirectoryOnceHoweverManyFilesItOpens) {
  for (const char* format : {"d%04d.add", "D%04d.ADD", "d%04d.Add"}) {
    for (const int files : {10, 1000}) {
      scratch.remove_contents();
      for (int i = 0; i < files; ++i) {
        char name[16];
        snprintf(name, sizeof name, format, i);
        put_file(name, "driver");
      }
      settle_directory();
      listings = 0;
      EXPECT_EQ(open_each_found("*.ADD"), files) << format;
      EXPECT_EQ(listings, 1) << files << " files named like " << format;
    }
  }
}

// As resolve_case chooses: an entry of the wanted kind before any other, the name as given
// before other cases, then the first in byte order; a link counts as what it leads to.
TEST_F(DosNameIndex, TheIndexChoosesAsAListingWould) {
  put_file("X.ADD", "exact");
  put_file("x.add", "other");
  put_file("y.add", "the file");
  ASSERT_EQ(mkdir("Y.ADD", 0755), 0);
  ASSERT_EQ(symlink("nowhere", "Z.ADD"), 0);
  put_file("z.add", "behind a dangling link");
  ASSERT_EQ(symlink("y.add", "l.add"), 0);
  ASSERT_EQ(mkdir("sub", 0755), 0);
  put_file("Sub", "a file");
  settle_directory();
  EXPECT_EQ(open_each_found("*.ADD"), 0) << "the search lists the directory";
  listings = 0;
  EXPECT_EQ(bytes_opened("X.ADD"), "exact");
  EXPECT_EQ(bytes_opened("x.Add"), "exact") << "no exact name: the first in byte order";
  EXPECT_EQ(bytes_opened("Y.ADD"), "the file");
  EXPECT_EQ(bytes_opened("Z.ADD"), "behind a dangling link");
  EXPECT_EQ(bytes_opened("L.ADD"), "the file");
  EXPECT_EQ(bytes_opened("NONE.ADD"), "(not opened: DOS error 2)");
  EXPECT_TRUE(dos_same_file("L.ADD", "y.add"));
  EXPECT_EQ(listings, 0) << "all from the index";
  ASSERT_EQ(dos_chdir("SUB"), dos_ok) << "a directory before a file";
  EXPECT_EQ(listings, 0);
}

struct change_case {
  const char* name;
  bool aged;  // else the listing may come in the same clock tick as the directory's last change
  std::function<void()> change;  // after the listing
  const char* opened;
  std::string bytes;
};

std::ostream& operator<<(std::ostream& out, const change_case& c) {
  return out << c.name;
}

TEST_F(DosNameIndex, ChangesAfterTheListingAreSeen) {
  const change_case cases[] = {
      {"created by another", true, [] { put_file("new.add", "new"); }, "NEW.ADD", "new"},
      {"created in the listing's clock tick", false, [] { put_file("new.add", "new"); }, "NEW.ADD",
       "new"},
      {"removed", true, [] { unlink("old.add"); }, "OLD.ADD", "(not opened: DOS error 2)"},
      {"renamed to another case", true, [] { rename("old.add", "Old.Add"); }, "OLD.ADD", "old"},
      {"a name earlier in byte order", true, [] { put_file("OLD.add", "earlier"); }, "OLD.ADD",
       "earlier"},
      {"swapped for a directory", true,
       [] {
         unlink("old.add");
         mkdir("old.add", 0755);
         put_file("oLD.ADD", "the file");
       },
       "OLD.ADD", "the file"},
      {"created by the program", true, [] { create_file("MADE.BAT", "made"); }, "made.bat", "made"},
      {"a file with another name replaced by the program", true,
       [] {
         link("old.add", "twin.bat");
         create_file("TWIN.BAT", "replaced");
       },
       "twin.bat", "replaced"},
      {"the program's own directory change", true, [] { dos_chdir("sub"); }, "OLD.ADD", "in sub"},
  };
  for (const change_case& c : cases) {
    scratch.remove_contents();
    ASSERT_EQ(chdir(root.c_str()), 0);
    put_file("old.add", "old");
    ASSERT_EQ(mkdir("SUB", 0755), 0);
    put_file("SUB/Old.add", "in sub");
    if (c.aged) settle_directory();
    EXPECT_EQ(open_each_found("*.*"), 0) << c;
    c.change();
    EXPECT_EQ(bytes_opened(c.opened), c.bytes) << c;
  }
}

// The clock a listing reads, set by hand.
timespec clock_by_hand{};
bool hand_clock(timespec* now) {
  *now = clock_by_hand;
  return true;
}

struct HandClock {
  explicit HandClock(timespec now) {
    clock_by_hand = now;
    set_index_clock(hand_clock);
  }
  ~HandClock() { set_index_clock(nullptr); }
};

// A listing in the tick of the directory's last change stands for nothing after it: the next
// lookup lists again. Only the clock is set by hand here, to the directory's own change time
// and just past it, so the outcome depends on the guard and on nothing that the real clock did.
TEST_F(DosNameIndex, AListingInTheTickOfTheLastChangeServesOnlyItself) {
  put_file("a.add", "driver");
  const timespec changed = directory_changed();
  struct tick_case {
    const char* name;
    timespec clock;
    // The search's, and that of the later open when the index does not stand: the open of the
    // match just delivered takes it from where the search found it.
    int listings;
  };
  const timespec just_after = changed.tv_nsec == 999999999
                                  ? timespec{changed.tv_sec + 1, 0}
                                  : timespec{changed.tv_sec, changed.tv_nsec + 1};
  const tick_case cases[] = {
      {"the clock at the change time", changed, 2},
      {"the clock before the change time", {changed.tv_sec - 1, changed.tv_nsec}, 2},
      {"the clock just after it", just_after, 1},
  };
  for (const tick_case& c : cases) {
    const HandClock clock(c.clock);
    listings = 0;
    EXPECT_EQ(open_each_found("*.ADD"), 1) << c.name << ": the search lists the directory";
    EXPECT_EQ(bytes_opened("A.ADD"), "driver") << c.name;
    EXPECT_EQ(directory_changed().tv_nsec, changed.tv_nsec) << "the directory did not change";
    EXPECT_EQ(listings, c.listings) << c.name;
  }
}

// touch -r, tar and rsync -t set a directory's modification time back after changing it; its
// change time they cannot set. A lower-case twin made that way is still found, and created over.
TEST_F(DosNameIndex, ADirectoryWhoseModificationTimeIsSetBackIsListedAgain) {
  put_file("MIDISEL.BAT", "old");
  settle_directory();
  EXPECT_EQ(open_each_found("*.*"), 0) << "the search lists the directory";
  struct stat before {};
  ASSERT_EQ(stat(".", &before), 0);
  put_file("veltro.adv", "made by another program");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, ".", times, 0), 0);
  create_file("VELTRO.ADV", "installed");
  EXPECT_EQ(file_bytes("veltro.adv"), "installed");
  EXPECT_FALSE(exists_entry("VELTRO.ADV")) << "no second file beside the twin";
}

// Whole seconds: a later change may get the same time up to two seconds on.
TEST(IndexGuard, ALaterChangeMustGetALaterTime) {
  struct guard_case {
    timespec changed, now;
    bool tells;
  };
  const guard_case cases[] = {
      {{100, 500}, {100, 500}, false},     {{100, 500}, {100, 499}, false},
      {{100, 500}, {100, 501}, true},      {{100, 500}, {101, 0}, true},
      {{100, 0}, {100, 999999999}, false}, {{100, 0}, {101, 0}, false},
      {{100, 0}, {101, 999999999}, false}, {{100, 0}, {102, 0}, true},
  };
  for (const guard_case& c : cases)
    EXPECT_EQ(time_tells_later_changes(c.changed, c.now), c.tells)
        << c.changed.tv_sec << "." << c.changed.tv_nsec << " at " << c.now.tv_sec << "."
        << c.now.tv_nsec;
}

}  // namespace
