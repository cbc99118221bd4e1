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

// The current directory's last change a minute ago: a listing now stands for it, and only a
// change after the listing moves its time on.
void age_directory() {
  const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 60, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, ".", times, 0), 0);
}

// The bytes of the file that opens for reading under the DOS name, or why it did not open.
std::string bytes_opened(const char* path) {
  uint16_t handle = 0;
  const uint16_t status = dos_open(path, dos_read_access, &handle);
  if (status != dos_ok) return "(not opened: DOS error " + std::to_string(status) + ")";
  std::string bytes;
  uint8_t chunk[64];
  uint16_t done = 0;
  while (dos_read(handle, chunk, sizeof chunk, &done) == dos_ok && done > 0)
    bytes.append(reinterpret_cast<char*>(chunk), done);
  EXPECT_EQ(dos_close(handle), dos_ok) << path;
  return bytes;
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
      age_directory();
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
  age_directory();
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
  bool aged;  // else the listing comes in the same clock tick as the directory's last change
  std::function<void()> change;  // after the listing
  const char* opened;
  std::string bytes;
};

std::ostream& operator<<(std::ostream& out, const change_case& c) {
  return out << c.name;
}

void create_file(const char* name, const std::string& bytes) {
  uint16_t handle = 0;
  ASSERT_EQ(dos_create(name, 0, &handle), dos_ok) << name;
  uint16_t done = 0;
  ASSERT_EQ(dos_write(handle, reinterpret_cast<far_ptr>(const_cast<char*>(bytes.data())),
                      static_cast<uint16_t>(bytes.size()), &done),
            dos_ok);
  ASSERT_EQ(dos_close(handle), dos_ok);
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
    if (c.aged) age_directory();
    EXPECT_EQ(open_each_found("*.*"), 0) << c;
    c.change();
    EXPECT_EQ(bytes_opened(c.opened), c.bytes) << c;
  }
}

}  // namespace
