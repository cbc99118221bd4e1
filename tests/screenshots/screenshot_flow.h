#pragma once
// Support for screenshots of the programs' real screens: a program's main flow runs in-process
// on a copy of a bundled example directory, with the key script of screen_check.h, and the
// screen is taken at a chosen key wait. The picture is compared with the one committed in
// docs/screens, or written there when UPDATE_SCREENSHOTS=1 is in the environment.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scratch_directory.h"
#include "screen_check.h"

namespace screenshot {

using screen_test::screen;

// A fresh copy of examples/<name> (its files, not its dot-files) in a scratch directory, current
// while the object lives and removed afterwards. No fault or critical-error hook is left in place
// before or after.
class example_directory : public test_support::scratch_directory {
 public:
  explicit example_directory(const std::string& name);
};

// The screen at the wait for key number index (0 = the first key) of the key script that
// screen_test::install_script put in place; empty if there was none.
screen screen_at_key(size_t index);

// Compares the picture of cells with docs/screens/<name>.svg; with UPDATE_SCREENSHOTS=1 writes
// it there instead. On a difference the drawn picture is left beside the test for a look.
::testing::AssertionResult matches_committed(const std::string& name, const screen& cells,
                                             const std::string& title);

}  // namespace screenshot
