// The digitized driver catalogue on scratch directories: which ".COM" files are drivers, what
// their descriptions are after the text-mode filter, the order, the limits.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "batch_safe_name.h"
#include "dos_faults.h"
#include "driver_sort.h"
#include "sound_fixture.h"
#include "sound_select.h"

namespace {

using namespace sound_select;

using sound_test::driver_bytes;
using sound_test::scratch_directory;
using sound_test::search_order;

// Writes ".COM" files into a scratch directory, runs scan_digital_drivers there and compares the
// names and descriptions it delivers. The scan fills the caller's name array and hands over an
// allocated block of description fields, in which the same index means the same driver. Most tests
// go through scan(), which turns both into driver values; those about raw bytes, memory requests
// and the table limit call the function directly. The fixture SoundCatalogueOpens watches file
// opens through a fault hook. The last tests check the batch name rule and the sort without any
// files.
struct driver {
  std::string name;
  std::string description;
  bool operator==(const driver&) const = default;
};

std::ostream& operator<<(std::ostream& out, const driver& d) {
  return out << d.name << " \"" << d.description << "\"";
}

// Runs the catalogue in the current directory and frees its block.
std::vector<driver> scan() {
  char names[driver_name_capacity][driver_name_size];
  char* descriptions = nullptr;
  // Name i and the description field at i * driver_description_size belong together. The block has
  // to be there even when the count is 0, and its text is copied into the result before it is
  // freed.
  const int16_t count = scan_digital_drivers(names, &descriptions);
  EXPECT_NE(descriptions, nullptr);
  std::vector<driver> found;
  for (int i = 0; i < count; ++i)
    found.push_back({names[i], descriptions + i * driver_description_size});
  free(descriptions);
  return found;
}

// Needed for literals that contain zero bytes: built from the pointer alone, the string would end
// at the first zero.
std::string bytes(const char* text, size_t length) {
  return std::string(text, length);
}

// One ".COM" file and what the catalogue makes of it.
struct header_case {
  const char* what;
  std::string content;
  bool listed;
  std::string description;  // when listed
};

// Signature and description start at raw offsets 3 and 12, and the text filter acts on what is
// read from there. A CR takes up a raw byte but yields no character, so "KAR\rNEF" gives six
// characters from seven bytes. In the description case with one CR, raw bytes 12 to 51 give 39
// characters and the "Z" at byte 52 completes the 40. The literal "KAR\x1a" "EF" is split because
// E and F would otherwise be read as hex digits of the escape.
std::vector<header_case> header_cases() {
  // Exactly 40 characters, the most a description keeps, so the "TAIL" added behind it must not
  // appear.
  const std::string forty = "0123456789abcdefghijABCDEFGHIJ0123456789";
  return {
      {"plain driver", driver_bytes("Alpha Sound Card"), true, "Alpha Sound Card"},
      {"empty description", driver_bytes(""), true, ""},
      {"CR inside the signature: the byte after it shifts in",
       bytes("\xEB\x32\x90KAR\rNEF\x01\x00", 12) + driver_bytes("Shifted").substr(12), true,
       "Shifted"},
      {"CR replaces the signature's last byte, the byte after it is not F",
       bytes("\xEB\x32\x90KARNE\rX\x01\x00", 12) + driver_bytes("Nope").substr(12), false, ""},
      {"Ctrl-Z inside the signature",
       driver_bytes("Cut",
                    "KAR\x1a"
                    "EF"),
       false, ""},
      {"Ctrl-Z before offset 3 counts for nothing",
       "\xEB\x1a\x1a" + driver_bytes("Jump over").substr(3), true, "Jump over"},
      {"CR before offset 3 counts for nothing",
       "\xEB\x0d\x0d" + driver_bytes("Jump over").substr(3), true, "Jump over"},
      {"CR in bytes 9 to 11: the description is a byte offset",
       driver_bytes("Byte offset").replace(10, 1, "\r"), true, "Byte offset"},
      {"Ctrl-Z inside the description", driver_bytes("Half\x1arest"), true, "Half"},
      {"Ctrl-Z in bytes 9 to 11 does not reach past the seek",
       driver_bytes("After seek").replace(10, 1, "\x1a"), true, "After seek"},
      {"file of 8 bytes", bytes("\xEB\x32\x90KARNE", 8), false, ""},
      {"file of 9 bytes: signature whole, no description", bytes("\xEB\x32\x90KARNEF", 9), true,
       ""},
      {"file ends inside the description", driver_bytes("Short end").substr(0, 17), true, "Short"},
      {"40 description bytes without a zero", driver_bytes(forty + "TAIL"), true, forty},
      {"one CR among bytes 12 to 51: byte 52 becomes the 40th",
       "\xEB\x32\x90KARNEF" + bytes("\x01\x00\x00", 3) + "0123456789\r123456789ABCDEFGHIJ01234567" +
           "89Z",
       true, "0123456789123456789ABCDEFGHIJ0123456789Z"},
      {"zero ends the description, later bytes are not part of it",
       "\xEB\x32\x90KARNEF" + bytes("\x01\x00\x00", 3) + bytes("Zero\0After", 10) +
           std::string(30, 'x'),
       true, "Zero"},
      {"lower-case signature", driver_bytes("Lower", "karnef"), false, ""},
      {"signature in mixed case", driver_bytes("Mixed", "Karnef"), false, ""},
      {"signature at the wrong offset", "\xEB\x32" + driver_bytes("Off by one").substr(0, 50),
       false, ""},
      {"empty file", "", false, ""},
  };
}

TEST(SoundCatalogue, ReadsSignatureAndDescriptionThroughTheTextFilter) {
  for (const header_case& c : header_cases()) {
    SCOPED_TRACE(c.what);
    scratch_directory dir;
    dir.write("DRIVER.COM", c.content);
    const std::vector<driver> found = scan();
    if (!c.listed) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (driver{"DRIVER.COM", c.description}));
  }
}

TEST(SoundCatalogue, DescriptionFieldEndsInZeroAfterFortyBytesAndIsZeroFilled) {
  scratch_directory dir;
  // Found and sorted in this order, so the sort exchanges nothing.
  dir.write("HI.COM", driver_bytes("Hi").substr(0, 14));  // the file ends after "Hi"
  dir.write("LONG.COM", driver_bytes(std::string(45, 'L')));
  char names[driver_name_capacity][driver_name_size];
  char* descriptions = nullptr;
  // Called directly because the bytes behind the terminating zero matter here; scan() would lose
  // them when it builds its strings.
  ASSERT_EQ(scan_digital_drivers(names, &descriptions), 2);
  EXPECT_EQ(std::string(descriptions, driver_description_size),
            "Hi" + std::string(driver_description_size - 2, '\0'));
  // Of the 45 characters written, 40 are kept, and the last of the 41 bytes in the field is the
  // zero.
  EXPECT_EQ(std::string(descriptions + driver_description_size, driver_description_size),
            std::string(40, 'L') + '\0');
  free(descriptions);
}

TEST(SoundCatalogue, OnlyOrdinaryDotComFilesAreLookedAt) {
  scratch_directory dir;
  dir.write("GOOD.COM", driver_bytes("Good"));
  // This file and the next two hold valid driver contents, so nothing but the name can keep them
  // out.
  dir.write("GOOD.EXE", driver_bytes("Wrong extension"));
  dir.write("GOOD.CO", driver_bytes("Short extension"));
  dir.write("NOTEXT", driver_bytes("No extension"));
  dir.write("mixed.Com", driver_bytes("Mixed case on disk"));  // delivered in upper case
  std::filesystem::create_directory(dir.path() / "FOLDER.COM");
  EXPECT_EQ(scan(),
            (std::vector<driver>{{"GOOD.COM", "Good"}, {"MIXED.COM", "Mixed case on disk"}}));
}

TEST(SoundCatalogue, EmptyDirectoryGivesNoDriverAndStillHandsOverTheBlock) {
  scratch_directory dir;
  sound_test::counted_memory memory;
  char names[driver_name_capacity][driver_name_size];
  // With this filler in place, a write to a name field shows up below even if it stores zeros.
  memset(names, '#', sizeof names);
  char* descriptions = nullptr;
  EXPECT_EQ(scan_digital_drivers(names, &descriptions), 0);
  EXPECT_NE(descriptions, nullptr);
  ASSERT_EQ(memory.requests().size(), 1u);
  EXPECT_FALSE(memory.requests()[0].resize);
  EXPECT_EQ(memory.requests()[0].bytes, 41u);
  for (const auto& field : names)  // no name field is written
    EXPECT_EQ(std::string(field, driver_name_size), std::string(driver_name_size, '#'));
}

TEST(SoundCatalogue, BlockStartsAtOneFieldAndGrowsByOneFieldPerDriver) {
  scratch_directory dir;
  for (const char* name : {"A.COM", "B.COM", "C.COM"})
    dir.write(name, driver_bytes(std::string("Driver ") + name));
  // Lacks the signature, so it must not cause a resize.
  dir.write("NOTHING.COM", driver_bytes("Not a driver", "NOPE!!"));
  sound_test::counted_memory memory;
  char names[driver_name_capacity][driver_name_size];
  char* descriptions = nullptr;
  ASSERT_EQ(scan_digital_drivers(names, &descriptions), 3);
  std::vector<std::pair<bool, size_t>> seen;
  for (const auto& r : memory.requests())
    seen.emplace_back(r.resize, r.bytes);
  // The first value tells a resize from a new request. The block begins with one field of 41 bytes
  // before a driver is found, and the nth driver resizes it to n * 41. The first resize therefore
  // asks for the size the block already has.
  EXPECT_EQ(seen, (std::vector<std::pair<bool, size_t>>{
                      {false, 41}, {true, 41}, {true, 82}, {true, 123}}));
}

// The fault seam sees every DOS call; this one records the paths that get opened.
std::vector<std::string>& opened_paths() {
  // The hook is a plain function without a context argument, so what it records lives in statics.
  // They outlast a test, which is why SetUp empties them.
  static std::vector<std::string> paths;
  return paths;
}

std::string& refused_path() {
  static std::string path;
  return path;
}

int record_opens(dos_call call, const char* path, uint16_t) {
  if (call != dos_call::open || path == nullptr) return 0;
  // Recorded before the refusal is decided, so a file whose open fails is in the list too.
  opened_paths().emplace_back(path);
  if (!refused_path().empty() && strcasecmp(path, refused_path().c_str()) == 0) return EACCES;
  return 0;
}

// Clears the records before installing the hook and takes the hook out after the test, so that
// later tests neither record opens nor inherit a refused path.
class SoundCatalogueOpens : public ::testing::Test {
 protected:
  void SetUp() override {
    opened_paths().clear();
    refused_path().clear();
    dos_set_fault_hook(record_opens);
  }
  void TearDown() override { dos_set_fault_hook(nullptr); }
};

TEST_F(SoundCatalogueOpens, SoundKernelIsPassedOverWithoutBeingOpened) {
  scratch_directory dir;
  dir.write("SOUNDRV.COM", driver_bytes("Sound kernel"));
  dir.write("SOUNDRVX.COM", driver_bytes("Not the kernel"));  // only the exact name is skipped
  dir.write("SOUNDRV.EXE", driver_bytes("Not searched"));
  dir.write("DRIVER.COM", driver_bytes("Driver"));
  const std::vector<driver> found = scan();
  EXPECT_EQ(found.size(), 2u);
  EXPECT_NE(std::find(found.begin(), found.end(), driver{"SOUNDRVX.COM", "Not the kernel"}),
            found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), driver{"DRIVER.COM", "Driver"}), found.end());
  for (const std::string& path : opened_paths())
    EXPECT_NE(strcasecmp(path.c_str(), "SOUNDRV.COM"), 0) << "opened " << path;
  EXPECT_EQ(opened_paths().size(), 2u);
}

TEST_F(SoundCatalogueOpens, FileThatCannotBeOpenedIsNotADriver) {
  scratch_directory dir;
  dir.write("LOCKED.COM", driver_bytes("Locked"));
  dir.write("OPEN.COM", driver_bytes("Open"));
  refused_path() = "LOCKED.COM";
  EXPECT_EQ(scan(), (std::vector<driver>{{"OPEN.COM", "Open"}}));
  EXPECT_EQ(opened_paths().size(), 2u);  // it was tried
}

// Iterating over /proc/self/fd takes a descriptor of its own, which is counted as well. It adds
// one to both the earlier and the later count, so comparing them still holds.
int open_descriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

TEST(SoundCatalogue, EveryFileIsClosedSoAnyNumberCanBeScanned) {
  scratch_directory dir;
  // Rejected files have to be closed too: leaving one descriptor open for each would raise the
  // count by 300.
  for (int i = 0; i < 300; ++i)
    dir.write("PLAIN" + std::to_string(i) + ".COM", driver_bytes("Plain program", "NOTSIG"));
  for (int i = 0; i < 5; ++i)
    dir.write("DRV" + std::to_string(i) + ".COM", driver_bytes("Driver " + std::to_string(i)));
  const int before = open_descriptors();
  const std::vector<driver> found = scan();
  EXPECT_EQ(open_descriptors(), before);
  ASSERT_EQ(found.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(found[i],
              (driver{"DRV" + std::to_string(i) + ".COM", "Driver " + std::to_string(i)}));
}

// Writes a driver into each of the given files, in the directory search's order.
void write_in_search_order(const scratch_directory& dir, const std::vector<std::string>& names,
                           const std::vector<std::string>& descriptions_in_search_order,
                           std::vector<std::string>* found_order) {
  // Creates the files empty to learn their search order, after which each is rewritten with the
  // contents meant for its position. This relies on the order staying the same when a file is
  // rewritten.
  for (const std::string& name : names)
    dir.write(name, "");
  *found_order = search_order("*.COM");
  // A failure here leaves just this helper; the calling test goes on.
  ASSERT_EQ(found_order->size(), descriptions_in_search_order.size());
  for (size_t i = 0; i < found_order->size(); ++i)
    dir.write((*found_order)[i], driver_bytes(descriptions_in_search_order[i]));
}

TEST(SoundCatalogue, EqualDescriptionsFoundAsPQRWithSmallerREndAsRQP) {
  scratch_directory dir;
  std::vector<std::string> order;
  write_in_search_order(dir, {"ONE.COM", "TWO.COM", "THREE.COM"}, {"Same", "Same", "Less"}, &order);
  // "Less" at R has to come first. Exchanging R with P does that and puts P behind Q, giving R Q
  // P, where a stable sort would give R P Q.
  const std::string p = order[0], q = order[1], r = order[2];
  EXPECT_EQ(scan(), (std::vector<driver>{{r, "Less"}, {q, "Same"}, {p, "Same"}}));
}

TEST(SoundCatalogue, OrderIsByteOrderUpperCaseFirstPrefixFirst) {
  scratch_directory dir;
  const std::vector<std::string> written = {"alpha", "\xE9t\xE9", "Alpha",
                                            "Alph",  "zebra",     "Zebra"};
  std::vector<std::string> order;
  write_in_search_order(dir, {"A.COM", "B.COM", "C.COM", "D.COM", "E.COM", "F.COM"}, written,
                        &order);
  std::map<std::string, std::string> name_of;
  // Ties each description to the file that received it, since that depends on the search order.
  for (size_t i = 0; i < order.size(); ++i)
    name_of[written[i]] = order[i];
  std::vector<driver> expected;
  // Bytes compare as unsigned: "Z" is 0x5A, "a" is 0x61, and 0xE9 comes last. As a signed
  // character 0xE9 would be negative and come first.
  for (const char* d : {"Alph", "Alpha", "Zebra", "alpha", "zebra", "\xE9t\xE9"})
    expected.push_back({name_of[d], d});
  EXPECT_EQ(scan(), expected);
}

TEST(SoundCatalogue, MoreThanAHundredDriversKeepsTheFirstHundredInSearchOrder) {
  scratch_directory dir;
  for (int i = 0; i < 105; ++i) {
    std::string name = "D";
    name += std::to_string(i);
    dir.write(name + ".COM", driver_bytes("Driver of " + name));
  }
  const std::vector<std::string> order = search_order("*.COM");
  ASSERT_EQ(order.size(), 105u);

  char names[driver_name_capacity + 1][driver_name_size];  // one guard field past the array
  memset(names, '#', sizeof names);
  char* descriptions = nullptr;
  ASSERT_EQ(scan_digital_drivers(names, &descriptions), 100);
  EXPECT_EQ(std::string(names[100], driver_name_size), std::string(driver_name_size, '#'));

  std::vector<std::string> kept, expected(order.begin(), order.begin() + 100);
  for (int i = 0; i < 100; ++i) {
    const std::string name = names[i];
    // Contents were made from the file name, so a name paired with another driver's description is
    // noticed. "D17.COM" loses its last 4 characters and must have "Driver of D17".
    EXPECT_EQ(descriptions + i * driver_description_size,
              "Driver of " + name.substr(0, name.size() - 4));
    kept.push_back(name);
  }
  free(descriptions);
  // Names arrive in description order, so both lists are sorted to compare just which files were
  // kept.
  std::sort(kept.begin(), kept.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(kept, expected);
}

TEST(SoundCatalogue, NamesThatCannotGoIntoTheBatchLineArePassedOver) {
  scratch_directory dir;
  dir.write("100%.COM", driver_bytes("Percent"));
  dir.write("A%B%.COM", driver_bytes("Two percents"));
  dir.write("@RUN.COM", driver_bytes("At sign"));  // a batch line would run RUN.COM
  dir.write("A&B.COM", driver_bytes("Ampersand"));
  dir.write("FINE_1.COM", driver_bytes("Fine"));
  // All of them are valid DOS names, which the search delivers; only one is listed.
  EXPECT_EQ(search_order("*.COM").size(), 5u);
  EXPECT_EQ(scan(), (std::vector<driver>{{"FINE_1.COM", "Fine"}}));
}

TEST(SoundBatchSafeName, AcceptsDosNameCharactersThatNoBatchInterpreterTreatsSpecially) {
  struct name_case {
    const char* name;
    bool safe;
  };
  // Position matters for "@": it is refused as the first character and accepted further on. Lower
  // case, a blank, a name with nothing before the dot and the empty name are refused too, while a
  // missing extension is accepted.
  const name_case cases[] = {
      {"SOUND.COM", true},      {"JADETONE.COM", true},
      {"A1-B_2.COM", true},     {"$#@~'`{}.COM", true},
      {"NOEXT", true},          {"A@B.COM", true},
      {"100%.COM", false},      {"%1.COM", false},
      {"A&B.COM", false},       {"A^B.COM", false},
      {"A!B.COM", false},       {"(A).COM", false},
      {"@ECHO.COM", false},     {".COM", false},
      {"a.COM", false},         {"A B.COM", false},
      {"A>B.COM", false},       {"A|B.COM", false},
      {"A<B.COM", false},       {"A=B.COM", false},
      {"A;B.COM", false},       {"A,B.COM", false},
      {"A\"B.COM", false},      {"A\tB.COM", false},
      {"\x82T\x82.COM", false}, {"", false},
  };
  for (const name_case& c : cases)
    EXPECT_EQ(is_batch_safe_name(c.name), c.safe) << '"' << c.name << '"';
}

// The exchange sort on its own, where the order of the input is free to choose.
struct sort_entry {
  std::string name, description;
};

std::vector<sort_entry> sorted(const std::vector<sort_entry>& input) {
  // The spare byte here and the spare element below keep both vectors non-empty, so data() points
  // to real storage when the input is empty.
  std::vector<char> descriptions(input.size() * driver_description_size + 1);
  std::vector<std::array<char, driver_name_size>> names(input.size() + 1);
  for (size_t i = 0; i < input.size(); ++i) {
    // strcpy checks no lengths: a name must fit into driver_name_size and a description into
    // driver_description_size, both with their terminating zero.
    strcpy(names[i].data(), input[i].name.c_str());
    strcpy(&descriptions[i * driver_description_size], input[i].description.c_str());
  }
  // The names lie one after another in the vector, and the cast presents them as the
  // two-dimensional character array that sort_drivers takes.
  sort_drivers(reinterpret_cast<char(*)[driver_name_size]>(names.data()), descriptions.data(),
               int16_t(input.size()));
  std::vector<sort_entry> output;
  for (size_t i = 0; i < input.size(); ++i)
    output.push_back({names[i].data(), &descriptions[i * driver_description_size]});
  return output;
}

std::string names_of(const std::vector<sort_entry>& entries) {
  std::string text;
  for (const sort_entry& e : entries)
    text += e.name + " ";
  return text;
}

TEST(SoundDriverSort, ExchangeOrderOfEqualDescriptions) {
  struct order_case {
    std::vector<sort_entry> input;
    std::string expected;
  };
  // Equal descriptions cause no exchange themselves, but an exchange with a smaller one can carry
  // an entry past its equals. With "B" for P, Q and R and "A" for S, exchanging P and S gives S Q
  // R P; a stable sort would give S P Q R.
  const order_case cases[] = {
      {{{"P", "Same"}, {"Q", "Same"}, {"R", "Less"}}, "R Q P "},
      {{{"P", "Same"}, {"Q", "Same"}, {"R", "Same"}}, "P Q R "},
      {{{"P", "Same"}, {"Q", "Same"}, {"R", "Tail"}}, "P Q R "},
      {{{"P", "B"}, {"Q", "B"}, {"R", "B"}, {"S", "A"}}, "S Q R P "},
      {{{"P", "B"}, {"Q", "A"}, {"R", "B"}}, "Q P R "},
      {{{"P", "Only"}}, "P "},
      {{}, ""},
  };
  for (const order_case& c : cases)
    EXPECT_EQ(names_of(sorted(c.input)), c.expected) << "input " << names_of(c.input);
}

TEST(SoundDriverSort, ResultIsAscendingAndKeepsEachNameWithItsDescription) {
  // The fixed seed makes the rounds use the same inputs on every run, so a failure can be
  // repeated.
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    std::vector<sort_entry> input;
    const int count = int(random() % 30);
    for (int i = 0; i < count; ++i) {
      // Lengths 0 to 3 over four characters allow 1 + 4 + 16 + 64 = 85 different descriptions, so
      // duplicates, prefixes and empty ones come up often.
      std::string description(random() % 4, 'a');
      for (char& c : description)
        c = char("aAb\xE9"[random() % 4]);
      std::string name = "N";
      name += std::to_string(i);
      input.push_back({name, description});
    }
    const std::vector<sort_entry> output = sorted(input);
    ASSERT_EQ(output.size(), input.size());
    std::map<std::string, std::string> description_of;
    for (const sort_entry& e : input)
      description_of[e.name] = e.description;
    for (size_t i = 0; i < output.size(); ++i) {
      EXPECT_EQ(output[i].description, description_of[output[i].name]);
      description_of.erase(output[i].name);  // each name once
      if (i > 0) {
        // strcmp compares bytes as unsigned, which places 0xE9 after the letters as the sort must.
        EXPECT_LE(strcmp(output[i - 1].description.c_str(), output[i].description.c_str()), 0);
      }
    }
    // The sizes are equal and each output entry erases its name, so an empty map shows that no
    // name was lost or doubled.
    EXPECT_TRUE(description_of.empty()) << "input " << names_of(input);
  }
}

}  // namespace
