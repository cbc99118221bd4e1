// Directory search: which entries a search delivers, in what order, with what details.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos_fixture.h"
#include "dos_services.h"
#include "search_order.h"

namespace {

using test_support::search_order;

using Names = std::vector<std::string>;

using DosFind = DosDirectory;

// All the names here end in .ADD in some case, so the pattern alone would let the unwanted ones
// through; only the checks of name and file type keep them out.
TEST_F(DosFind, DeliversOnlyRegularFilesUnderShortNames) {
  put_file("GOOD.ADD", "a");
  put_file("lower.add", "a");
  put_file("LONGERNAME.ADD", "a");  // name part of 10
  put_file("TWO.DOTS.ADD", "a");    // "DOTS.ADD" is no extension of 3
  put_file("SP ACE.ADD", "a");      // a forbidden character
  put_file("PL+US.ADD", "a");
  put_file(".HIDDEN.ADD", "a");      // a dot-file
  put_file("CAF\xC3\x89.ADD", "a");  // UTF-8
  put_file("RO.ADD", "a", 0444);     // read-only files are ordinary files
  ASSERT_EQ(mkdir("DIR.ADD", 0755), 0);
  ASSERT_EQ(mkfifo("FIFO.ADD", 0644), 0);
  // A link counts by what it leads to. DANGLING has exactly eight characters, so its name is valid
  // and only its missing target excludes it.
  ASSERT_EQ(symlink("MISSING", "DANGLING.ADD"), 0);
  ASSERT_EQ(symlink("GOOD.ADD", "LINK.ADD"), 0);  // a link to a regular file counts
  ASSERT_EQ(symlink("DIR.ADD", "DIRLINK.ADD"), 0);

  EXPECT_EQ(search_order("*.ADD"), (Names{"GOOD.ADD", "LINK.ADD", "LOWER.ADD", "RO.ADD"}));
}

TEST_F(DosFind, DeliversByUpperCaseNameInByteOrder) {
  // In ASCII '_' comes after the capitals but before the small letters, so sorting the real names
  // would put it ahead of "b.add". '.' is below the digits, so A.ADD comes before A0.ADD.
  for (const char* name : {"b.add", "A.ADD", "_.ADD", "c.ADD", "AB.ADD", "1.ADD", "a0.add"})
    put_file(name, "x");
  EXPECT_EQ(search_order("*.ADD"),
            (Names{"1.ADD", "A.ADD", "A0.ADD", "AB.ADD", "B.ADD", "C.ADD", "_.ADD"}));
}

TEST_F(DosFind, NamesThatDifferOnlyInCaseAreDeliveredOnce) {
  // The three files have 5, 6 and 7 bytes, so the size found below tells which of them was
  // delivered. Capitals sort before small letters, which puts "DRV.ADD" ahead of "Drv.Add" and
  // "drv.add".
  put_file("drv.add", "lower");
  put_file("DRV.ADD", "upper!");
  put_file("Drv.Add", "mixed..");
  put_file("OTHER.ADD", "x");
  find_block found{};
  ASSERT_EQ(dos_find_first("*.ADD", 0, &found), dos_ok);
  EXPECT_STREQ(found.name, "DRV.ADD");
  EXPECT_EQ(found.size, 6u) << "the first real name in byte order, \"DRV.ADD\", is the one";
  ASSERT_EQ(dos_find_next(&found), dos_ok);
  EXPECT_STREQ(found.name, "OTHER.ADD");
  EXPECT_EQ(dos_find_next(&found), dos_no_more_files);
}

TEST_F(DosFind, FillsAttributeSizeAndLocalDateAndTime) {
  put_file("RW.ADV", std::string(1234, 'x'));
  put_file("RO.ADV", "", 0444);
  // Built as local time, with mktime left to work out daylight saving, so the expected words hold
  // in any zone. tm_mon counts from 0: 5 is June, packed as 6 below.
  struct tm local {};
  local.tm_year = 1994 - 1900;
  local.tm_mon = 5;
  local.tm_mday = 15;
  local.tm_hour = 14;
  local.tm_min = 44;
  local.tm_sec = 57;  // odd: DOS keeps seconds / 2
  local.tm_isdst = -1;
  const timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "RW.ADV", times, 0), 0);

  find_block found{};
  ASSERT_EQ(dos_find_first("*.ADV", 0, &found), dos_ok);
  EXPECT_STREQ(found.name, "RO.ADV");
  // Mode 0444 appears as the read-only bit; the archive bit is set on both files.
  EXPECT_EQ(found.attrib, dos_read_only | dos_archive);
  EXPECT_EQ(found.size, 0u);
  ASSERT_EQ(dos_find_next(&found), dos_ok);
  EXPECT_STREQ(found.name, "RW.ADV");
  EXPECT_EQ(found.attrib, dos_archive);
  EXPECT_EQ(found.size, 1234u);
  EXPECT_EQ(found.date, (1994 - 1980) << 9 | 6 << 5 | 15);
  EXPECT_EQ(found.time, 14 << 11 | 44 << 5 | 28);
}

TEST_F(DosFind, NoMatchAndTheEndAreNoMoreFiles) {
  put_file("ONE.COM", "x");
  find_block found{};
  // A pattern that matches nothing gives the same code as the end of a search, not "file not
  // found".
  EXPECT_EQ(dos_find_first("*.ADD", 0, &found), dos_no_more_files);

  ASSERT_EQ(dos_find_first("*.COM", 0, &found), dos_ok);
  EXPECT_EQ(dos_find_next(&found), dos_no_more_files);
  EXPECT_EQ(dos_find_next(&found), dos_no_more_files) << "and it stays at the end";
}

TEST_F(DosFind, APatternWithADirectorySearchesThere) {
  ASSERT_EQ(mkdir("sub", 0755), 0);
  put_file("sub/IN.ADD", "x");
  put_file("OUT.ADD", "x");
  // The directory part is found whatever its case, and the delivered names come without it.
  EXPECT_EQ(search_order("SUB\\*.ADD"), (Names{"IN.ADD"}));
  // The host's forward slashes and an absolute path work too.
  EXPECT_EQ(search_order((root + "/sub/*.*").c_str()), (Names{"IN.ADD"}));
  find_block found{};
  // A missing directory has a code of its own, apart from a directory where nothing matches.
  EXPECT_EQ(dos_find_first("NOSUCH\\*.ADD", 0, &found), dos_path_not_found);
}

TEST_F(DosFind, ANewSearchEndsTheEarlierOne) {
  put_file("A.ADD", "x");
  put_file("B.ADD", "x");
  find_block first{}, second{};
  ASSERT_EQ(dos_find_first("*.ADD", 0, &first), dos_ok);
  ASSERT_EQ(dos_find_first("*.ADD", 0, &second), dos_ok);
  // B.ADD was still to come for this block, but the second dos_find_first made it stale. It must
  // report the end instead of delivering from the other search, which goes on undisturbed below.
  EXPECT_EQ(dos_find_next(&first), dos_no_more_files);
  ASSERT_EQ(dos_find_next(&second), dos_ok);
  EXPECT_STREQ(second.name, "B.ADD");
}

TEST_F(DosFind, ManyFilesAreAllDeliveredInOrder) {
  Names expected;
  // Made in descending order, so a search that kept the order of creation would fail.
  for (int i = 2999; i >= 0; --i) {
    char name[13];
    // Four digits with leading zeros make byte order the same as numeric order: F0999 comes before
    // F1000.
    snprintf(name, sizeof name, "F%04d.ADD", i);
    put_file(name, "");
  }
  for (int i = 0; i < 3000; ++i) {
    char name[13];
    snprintf(name, sizeof name, "F%04d.ADD", i);
    expected.push_back(name);
  }
  EXPECT_EQ(search_order("*.ADD"), expected);
}

}  // namespace
