// The driver table that scan_midi_drivers builds from the description files: what is taken from
// each file, the order, and what the search and the table leave out.

#include <errno.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "midi_fixture.h"
#include "midi_select.h"

namespace {

using namespace midi_select;

using midi_test::scratch_directory;

// Fills a scratch directory with ".ADD" description files, runs scan_midi_drivers and checks the
// records it leaves in the shared table midi_drivers. The scan is given no path, so the
// scratch_directory is set up and filled before the call. The returned count says how many records
// at the front of the table are in use, and the tests assert it before they read them. A later
// scan reuses the same table, so results are compared or copied out first.
std::vector<std::string> listed_descriptions(int count) {
  std::vector<std::string> descriptions;
  for (int i = 0; i < count; ++i)
    descriptions.emplace_back(midi_drivers[i].description);
  return descriptions;
}

// Looks at the raw bytes of the record, so text left behind a terminating zero counts too;
// comparing the fields as strings would miss it.
bool all_zero(const midi_driver_entry& entry) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&entry);
  return std::all_of(bytes, bytes + sizeof(entry), [](unsigned char b) { return b == 0; });
}

struct description_case {
  const char* what;
  std::string file_bytes;
  std::string description;
};

TEST(MidiScan, TakesTheFirst40BytesOfTheTextLessTheLastByteRead) {
  const std::string forty_five(45, 'x');
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // The expected text is what remains after removing carriage returns, stopping at Ctrl-Z, taking
  // at most 40 bytes and dropping the last of them. "Kestrel" has no line end to give up and
  // becomes "Kestre". In the long second line "Short\n" takes 6 bytes and 34 letters follow; the
  // last is dropped, which leaves 33.
  const description_case cases[] = {
      {"one line with CR LF", "Kestrel MusicPort\r\n", "Kestrel MusicPort"},
      {"one line with LF alone", "Kestrel MusicPort\n", "Kestrel MusicPort"},
      {"no line end loses the last character", "Kestrel", "Kestre"},
      {"45 characters without a line end", forty_five, forty_five.substr(0, 39)},
      {"39 characters and CR LF", letters.substr(0, 39) + "\r\n", letters.substr(0, 39)},
      {"40 characters and CR LF", letters.substr(0, 40) + "\r\n", letters.substr(0, 39)},
      {"carriage returns removed before counting", std::string(30, '\r') + letters + "\r\n",
       letters.substr(0, 39)},
      {"a carriage return inside the line", "Orbi\rtone\r\n", "Orbitone"},
      {"Ctrl-Z ends the text", "Vireo\x1aSample\r\n", "Vire"},
      {"Ctrl-Z first", "\x1aVireo\r\n", ""},
      {"text after a short first line", "Short\r\nSecond line\r\n", "Short\nSecond line"},
      {"a long second line is cut at 39 bytes", "Short\r\n" + letters + "\r\n",
       "Short\n" + letters.substr(0, 33)},
      {"an empty file", "", ""},
      {"a lone line end", "\r\n", ""},
  };
  for (const description_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew inside the loop so that the scan finds a single file. The count stays 1 for the
    // empty file as well.
    scratch_directory dir;
    dir.write("ONE.ADD", c.file_bytes);
    ASSERT_EQ(scan_midi_drivers(), 1);
    EXPECT_EQ(std::string(midi_drivers[0].description), c.description);
    EXPECT_STREQ(midi_drivers[0].file_name, "ONE.ADV");
    // The field always ends in zero bytes after the taken text.
    EXPECT_EQ(midi_drivers[0].description[40], '\0');
  }
}

TEST(MidiScan, SortsByUnsignedByteComparisonOfTheDescriptions) {
  scratch_directory dir;
  // The file names' order is unlike the descriptions' order.
  dir.write("A1.ADD", "beta\r\n");
  dir.write("B2.ADD", "Beta\r\n");
  dir.write("C3.ADD", "");
  dir.write("D4.ADD", "\xE9tude\r\n");  // a byte above 127 sorts after every ASCII letter
  dir.write("E5.ADD", "Alpha\r\n");
  dir.write("F6.ADD", "alpha\r\n");
  dir.write("G7.ADD", "Al\r\n");
  ASSERT_EQ(scan_midi_drivers(), 7);
  EXPECT_EQ(listed_descriptions(7),
            (std::vector<std::string>{"", "Al", "Alpha", "Beta", "alpha", "beta", "\xE9tude"}));
  // Each name travels with its description.
  const char* expected_names[] = {"C3.ADV", "G7.ADV", "E5.ADV", "B2.ADV",
                                  "F6.ADV", "A1.ADV", "D4.ADV"};
  for (int i = 0; i < 7; ++i)
    EXPECT_STREQ(midi_drivers[i].file_name, expected_names[i]) << i;
  // Record 7 is the first one past the result and must hold nothing.
  EXPECT_TRUE(all_zero(midi_drivers[7]));
}

TEST(MidiScan, NamesComeUpperCaseFromTheSearchWhateverTheCaseOnDisk) {
  scratch_directory dir;
  dir.write("tandy.add", "Tandy 3-Voice Sound\r\n");
  ASSERT_EQ(scan_midi_drivers(), 1);
  EXPECT_STREQ(midi_drivers[0].file_name, "TANDY.ADV");
  EXPECT_STREQ(midi_drivers[0].description, "Tandy 3-Voice Sound");
}

TEST(MidiScan, ListsTheFirst100InSearchOrderAndNeverOverrunsTheTable) {
  scratch_directory dir;
  for (int i = 0; i < 105; ++i) {
    char name[16], description[16];
    snprintf(name, sizeof name, "D%03d.ADD", i);
    // Numbers run against the file names: D000 gets "Driver 104" and D104 gets "Driver 000".
    // Keeping the hundred lowest descriptions would therefore lose D000 to D004, whatever the
    // search order is.
    snprintf(description, sizeof description, "Driver %03d", 104 - i);
    dir.write(name, std::string(description) + "\r\n");
  }
  const std::vector<std::string> order = midi_test::search_order("*.ADD");
  ASSERT_EQ(order.size(), 105u);

  ASSERT_EQ(scan_midi_drivers(), midi_driver_capacity);
  std::vector<std::string> expected, listed;
  for (int i = 0; i < midi_driver_capacity; ++i) {
    expected.push_back(order[i].substr(0, order[i].find('.')) + ".ADV");
    listed.emplace_back(midi_drivers[i].file_name);
  }
  // The table is in description order and the expected names are in search order; sorting both
  // compares just which files were kept.
  std::sort(expected.begin(), expected.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expected);
  const std::vector<std::string> descriptions = listed_descriptions(midi_driver_capacity);
  EXPECT_TRUE(std::is_sorted(descriptions.begin(), descriptions.end()));
}

TEST(MidiScan, StartsFromAnAllZeroTableOnEveryScan) {
  scratch_directory dir;
  dir.add_driver("LONGNAME", "A description of thirty-nine characters");
  dir.add_driver("SECOND", "Second");
  ASSERT_EQ(scan_midi_drivers(), 2);
  // The second scan fills one record. Record 1, which held "Second", must be cleared, and the 39
  // characters in record 0 must give way to a single "S".
  std::filesystem::remove(dir.path() / "LONGNAME.ADD");
  dir.write("SECOND.ADD", "S\r\n");
  ASSERT_EQ(scan_midi_drivers(), 1);
  EXPECT_STREQ(midi_drivers[0].description, "S");
  // No byte of the longer earlier record is left behind in either record.
  EXPECT_EQ(std::string(midi_drivers[0].description, sizeof midi_drivers[0].description),
            std::string("S") + std::string(40, '\0'));
  for (int i = 1; i < midi_driver_capacity; ++i)
    EXPECT_TRUE(all_zero(midi_drivers[i])) << i;
}

// Returns the error number a DOS call is to fail with, or 0 to let it through. Failing just the
// open leaves the directory search able to find the file.
int fail_open_of_locked(dos_call call, const char* path, uint16_t) {
  if (call == dos_call::open && path != nullptr && strcasecmp(path, "LOCKED.ADD") == 0)
    return EACCES;
  return 0;
}

TEST(MidiScan, SkipsADirectoryAndListsAnUnreadableFileWithAnEmptyDescription) {
  scratch_directory dir;
  dir.add_driver("PLAIN", "Plain Card");
  dir.add_driver("LOCKED", "Locked Card");
  std::filesystem::create_directory(dir.path() / "FOLDER.ADD");
  dos_set_fault_hook(fail_open_of_locked);

  // The folder is not counted, but the file that fails to open is; its empty description puts it
  // ahead of "Plain Card".
  ASSERT_EQ(scan_midi_drivers(), 2);
  EXPECT_STREQ(midi_drivers[0].description, "");
  EXPECT_STREQ(midi_drivers[0].file_name, "LOCKED.ADV");
  EXPECT_STREQ(midi_drivers[1].description, "Plain Card");
  EXPECT_STREQ(midi_drivers[1].file_name, "PLAIN.ADV");
}

}  // namespace
