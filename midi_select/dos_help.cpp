// What SELMIDI /? prints on DOS: short, with DOS line ends.

#include "midi_select.h"

namespace {

const char help_text[] =
    "SELMIDI: the MIDI driver selector of the VELTRO/KARNEF install disk.\r\n"
    "Lists the drivers described by the *.ADD files of the current directory,\r\n"
    "copies the chosen X.ADV to VELTRO.ADV and writes MIDISEL.BAT.\r\n"
    "Keys: arrows move, Enter chooses, ESC cancels (MIDISEL.BAT holds only CLS).\r\n"
    "Usage: SELMIDI [/?]\r\n"
    // The exit statuses, made from docs/exit-statuses.toml by scripts/exit-statuses.py.
    "ERRORLEVEL: 0 done, 1 not a 386 or too little memory, 2 unexpected argument,\r\n"
    "3 installation terminated, 4 driver not copied whole,\r\n"
    "255 MIDISEL.BAT could not be written.\r\n"
    // (end of the exit statuses)
    "";

}  // namespace

// help.cpp defines the same object, so a program can link only one of the two.
const program_about midi_select::midi_select_about = {"SELMIDI", help_text};
