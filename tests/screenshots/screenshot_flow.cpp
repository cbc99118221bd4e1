// Example directories, the screens kept at the key waits, and the comparison with the committed
// pictures.

#include "screenshot_flow.h"

#include <stdlib.h>

#include <sstream>

#include "screenshot_svg.h"

namespace screenshot {
namespace {

// Fills a scratch directory with example files, looks up screens kept by the key script of
// screen_test, and compares their SVG drawing with a stored picture. No script is installed here:
// screen_at_key reads whatever screen_test::script() holds, so the flow must have run first.
void write_file(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  test_support::write_bytes(file, bytes);
}

// The first line where two texts differ, counted from 1.
int first_different_line(const std::string& a, const std::string& b) {
  std::istringstream in_a(a), in_b(b);
  std::string line_a, line_b;
  for (int line = 1;; ++line) {
    const bool more_a = bool(std::getline(in_a, line_a));
    const bool more_b = bool(std::getline(in_b, line_b));
    // 0 means that both texts ended with no differing line; if only one has ended, the next test
    // returns the number of the other's first extra line.
    if (!more_a && !more_b) return 0;
    if (more_a != more_b || line_a != line_b) return line;
  }
}

bool updating() {
  const char* update = getenv("UPDATE_SCREENSHOTS");
  return update != nullptr && std::string(update) == "1";
}

}  // namespace

example_directory::example_directory(const std::string& name)
    : test_support::scratch_directory("screenshot") {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(EXAMPLES_DIR) / name)) {
    // Subdirectories and dot-files are left out; the copy is flat, each file keeping its name.
    if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
    std::filesystem::copy_file(entry.path(), path() / entry.path().filename());
  }
  test_support::clear_dos_hooks();
}

screen screen_at_key(size_t index) {
  const std::vector<screen>& seen = screen_test::script().seen;
  // A wait that never happened gives an empty screen, which matches_committed reports as not
  // taken.
  return index < seen.size() ? seen[index] : screen{};
}

::testing::AssertionResult matches_committed(const std::string& name, const screen& cells,
                                             const std::string& title) {
  if (cells.size() != size_t(screen_cell_count))
    return ::testing::AssertionFailure() << "no screen was taken for " << name;
  const std::string drawn = render_svg(cells.data(), title);
  const std::filesystem::path committed = std::filesystem::path(SCREENS_DIR) / (name + ".svg");
  // An update run returns before the stored picture is looked for or read, so it also succeeds for
  // a new name.
  if (updating()) {
    write_file(committed, drawn);
    return ::testing::AssertionSuccess();
  }
  if (!std::filesystem::exists(committed))
    return ::testing::AssertionFailure()
           << committed << " is missing; run the tests with UPDATE_SCREENSHOTS=1 to write it";
  const std::string expected = test_support::read_bytes(committed);
  if (expected == drawn) return ::testing::AssertionSuccess();
  // The drawing goes under DRAWN_DIR, so a failed comparison leaves the committed picture as it
  // was.
  const std::filesystem::path left = std::filesystem::path(DRAWN_DIR) / (name + ".svg");
  write_file(left, drawn);
  return ::testing::AssertionFailure()
         << committed << " differs from what the program draws, from line "
         << first_different_line(expected, drawn) << " on; the drawn picture is " << left
         << "; run the tests with UPDATE_SCREENSHOTS=1 to take it";
}

}  // namespace screenshot
