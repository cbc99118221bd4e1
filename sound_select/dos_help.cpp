// What SELSOUND /? prints on DOS: short, with DOS line ends.

#include "sound_select.h"

namespace {

const char help_text[] =
    "SELSOUND: the digitized sound driver selector of the VELTRO/KARNEF disk.\r\n"
    "Lists the *.COM drivers of the current directory that carry the KARNEF\r\n"
    "signature and writes SOUNDSEL.BAT, which runs the chosen one.\r\n"
    "Keys: arrows move, Enter chooses, ESC cancels (SOUNDSEL.BAT holds only CLS).\r\n"
    "Usage: SELSOUND [/?]\r\n"
    // The exit statuses, made from docs/exit-statuses.toml by scripts/exit-statuses.py.
    "ERRORLEVEL: 0 done, 1 not a 386 or out of memory, 2 unexpected argument,\r\n"
    "3 installation terminated, 255 SOUNDSEL.BAT could not be written.\r\n"
    // (end of the exit statuses)
    "";

}  // namespace

// Defines the object that sound_select.h declares; help.cpp defines it too, so a program can link
// just one of them.
const program_about sound_select::sound_select_about = {"SELSOUND", help_text};
