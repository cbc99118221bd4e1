// Example directories, the key script that keeps the screens, and the comparison with the
// committed pictures.

#include "screenshot_flow.h"

#include <stdlib.h>

#include <sstream>

#include "console.h"
#include "console_backend.h"
#include "screenshot_svg.h"

namespace screenshot {
namespace {

// Plays a list of keys to a console flow, keeps a copy of the screen at each request for a key,
// and compares such a screen, drawn as SVG, with a stored picture. script_keys must come before
// the flow, because it installs the backend whose key function fills the shared script that the
// query functions read. matches_committed overwrites the stored picture or compares with it,
// depending on the environment.
void write_file(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  test_support::write_bytes(file, bytes);
}

struct key_script {
  std::vector<int> keys;
  size_t next = 0;
  int extra_waits = 0;
  std::vector<screen> screens;  // the screen at each key wait
};

// The backend's functions take no context argument, so they and the query functions share this one
// object.
key_script& current_script() {
  static key_script script;
  return script;
}

void present_nothing(const screen_cell*, int, int, int) {}

// The screen is copied before the key is handed out, so screens[n] shows what the flow had drawn
// when it asked for keys[n]. With two keys, a third wait is still recorded, but it raises
// extra_waits to 1 and gets 27, the Escape code.
int next_scripted_key() {
  key_script& script = current_script();
  script.screens.emplace_back(console_cells(), console_cells() + screen_cell_count);
  if (script.next < script.keys.size()) return script.keys[script.next++];
  ++script.extra_waits;
  return 27;
}

void no_bell() {}

constexpr console_backend keeping_backend = {present_nothing, next_scripted_key, no_bell};

// The first line where two texts differ, counted from 1.
int first_different_line(const std::string& a, const std::string& b) {
  std::istringstream in_a(a), in_b(b);
  std::string line_a, line_b;
  for (int line = 1;; ++line) {
    // Both streams advance before either result is tested, so they stay on the same line number.
    const bool more_a = bool(std::getline(in_a, line_a));
    const bool more_b = bool(std::getline(in_b, line_b));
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
    if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
    std::filesystem::copy_file(entry.path(), path() / entry.path().filename());
  }
  test_support::clear_dos_hooks();
}

void script_keys(std::vector<int> keys) {
  console_reset();
  // Assigning a whole new key_script also drops the screens and counts of an earlier script.
  current_script() = key_script{std::move(keys), 0, 0, {}};
  console_set_backend(&keeping_backend);
}

screen screen_at_key(size_t index) {
  const key_script& script = current_script();
  // An index past the last wait gives an empty screen, which matches_committed rejects by its
  // size.
  return index < script.screens.size() ? script.screens[index] : screen{};
}

int key_waits() {
  return int(current_script().screens.size());
}

bool script_ran_out() {
  return current_script().extra_waits > 0;
}

::testing::AssertionResult matches_committed(const std::string& name, const screen& cells,
                                             const std::string& title) {
  if (cells.size() != size_t(screen_cell_count))
    return ::testing::AssertionFailure() << "no screen was taken for " << name;
  const std::string drawn = render_svg(cells.data(), title);
  const std::filesystem::path committed = std::filesystem::path(SCREENS_DIR) / (name + ".svg");
  // Tested before the existence check, so an update run can create a picture that is not there
  // yet.
  if (updating()) {
    write_file(committed, drawn);
    return ::testing::AssertionSuccess();
  }
  if (!std::filesystem::exists(committed))
    return ::testing::AssertionFailure()
           << committed << " is missing; run the tests with UPDATE_SCREENSHOTS=1 to write it";
  const std::string expected = test_support::read_bytes(committed);
  if (expected == drawn) return ::testing::AssertionSuccess();
  const std::filesystem::path left = std::filesystem::path(DRAWN_DIR) / (name + ".svg");
  write_file(left, drawn);
  return ::testing::AssertionFailure()
         << committed << " differs from what the program draws, from line "
         << first_different_line(expected, drawn) << " on; the drawn picture is " << left
         << "; run the tests with UPDATE_SCREENSHOTS=1 to take it";
}

}  // namespace screenshot
