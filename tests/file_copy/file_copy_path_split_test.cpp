// Splitting paths into drive, directory, file name and extension.

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "path_split.h"

namespace {

// Checks split_path against a table of paths, one test per row. Each test compares the four
// strings left in a path_parts, and the verdict on whether the path fits, with the expected ones.
// The struct is filled with junk before the call, so a field that the split does not set shows up
// as a mismatch. A path that does not fit is still expected to leave four empty strings.
struct split_case {
  const char* path;
  bool fits;
  const char* drive;
  const char* directory;
  const char* name;
  const char* extension;
};

// GoogleTest prints a failing row's parameter through this overload; without it the struct would
// show as raw bytes.
std::ostream& operator<<(std::ostream& out, const split_case& c) {
  return out << '"' << c.path << '"';
}

class SplitPath : public testing::TestWithParam<split_case> {};

TEST_P(SplitPath, GivesEachComponentInItsField) {
  const split_case& expected = GetParam();
  path_parts parts;
  memset(&parts, 'x', sizeof parts);  // no field may keep stale bytes
  ASSERT_EQ(split_path(expected.path, &parts), expected.fits);
  EXPECT_EQ(std::string(parts.drive), expected.drive);
  EXPECT_EQ(std::string(parts.directory), expected.directory);
  EXPECT_EQ(std::string(parts.name), expected.name);
  EXPECT_EQ(std::string(parts.extension), expected.extension);
}

// At namespace scope because the rows keep only c_str() pointers, which must stay valid until the
// last test has run.
const std::string longest_directory = std::string(64, 'd') + "/";  // 65 characters
const std::string longest_directory_path = longest_directory + "F.X";
// One more 'd' makes the directory 66 characters, one over the limit, while name and extension
// still fit.
const std::string too_long_directory_path = "d" + longest_directory_path;

INSTANTIATE_TEST_SUITE_P(
    Paths, SplitPath,
    testing::Values(
        split_case{"VELTRO.ADV", true, "", "", "VELTRO", ".ADV"},
        split_case{"C:\\DRIVERS\\MT32*.AD?", true, "C:", "\\DRIVERS\\", "MT32*", ".AD?"},
        split_case{"  a:sub/VELTRO.ADV", true, "a:", "sub/", "VELTRO", ".ADV"},
        split_case{"mixed\\seps/and\\NAME", true, "", "mixed\\seps/and\\", "NAME", ""},
        split_case{"dir.ext/NAME", true, "", "dir.ext/", "NAME", ""},
        split_case{"PACK.TAR.GZ", true, "", "", "PACK.TAR", ".GZ"},
        split_case{"/ROOT.", true, "", "/", "ROOT", "."},
        split_case{".ADV", true, "", "", "", ".ADV"}, split_case{"D:", true, "D:", "", "", ""},
        split_case{"out\\", true, "", "out\\", "", ""},
        split_case{"1:NAME", true, "", "", "1:NAME", ""},  // a digit is no drive letter
        split_case{"  ", true, "", "", "", ""},
        split_case{"12345678.123", true, "", "", "12345678", ".123"},
        split_case{"123456789.ADV", false, "", "", "", ""},
        split_case{"NAME.ADVX", false, "", "", "", ""},
        split_case{longest_directory_path.c_str(), true, "", longest_directory.c_str(), "F", ".X"},
        split_case{too_long_directory_path.c_str(), false, "", "", "", ""}));

}  // namespace
