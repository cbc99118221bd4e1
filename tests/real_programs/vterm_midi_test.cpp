// The real midi_select on libvterm, for each terminal type and locale (vterm_program.h).

#include "midi_select.h"
#include "vterm_program.h"

namespace {

using vterm_program::down;
using vterm_program::enter;
using vterm_program::escape;
using vterm_program::ProgramOnLibvterm;
using vterm_program::up;

// Plays fixed key scripts to the MIDI selector, once in-process and once as the built program, and
// compares the screens.
const vterm_program::selector midi = {MIDI_SELECT_PROGRAM, "midi", midi_select::run_midi_select};

TEST_P(ProgramOnLibvterm, MidiSelectScrollsToTheTandyDriverAndItsAdvisory) {
  std::vector<int> keys(17, down);
  // With the 17 downs this makes 21 keys, and expect_same_screens requires exactly as many key
  // waits.
  keys.insert(keys.end(), {up, down, enter, ' '});
  expect_same_screens(midi, keys);
}

TEST_P(ProgramOnLibvterm, MidiSelectEscapeAtTheMenu) {
  expect_same_screens(midi, {down, down, escape});
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProgramOnLibvterm,
                         testing::ValuesIn(vterm_program::terminal_cases()));

}  // namespace
