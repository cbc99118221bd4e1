// The real sound_select on libvterm, for each terminal type and locale (vterm_program.h).

#include "sound_select.h"
#include "vterm_program.h"

namespace {

using vterm_program::down;
using vterm_program::enter;
using vterm_program::ProgramOnLibvterm;
using vterm_program::up;

const vterm_program::selector sound = {SOUND_SELECT_PROGRAM, "sound",
                                       sound_select::run_sound_select};

TEST_P(ProgramOnLibvterm, SoundSelectChoosesADriver) {
  expect_same_screens(sound, {down, down, down, enter});
}

// Down past the end of the list and Up past its top: after every key the hidden cursor rests
// on the selected item.
TEST_P(ProgramOnLibvterm, SoundSelectLeavesTheHiddenCursorOnTheFocus) {
  std::vector<int> keys(23, down);
  keys.insert(keys.end(), 23, up);
  keys.push_back(vterm_program::escape);
  expect_same_screens(sound, keys);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProgramOnLibvterm,
                         testing::ValuesIn(vterm_program::terminal_cases()));

}  // namespace
