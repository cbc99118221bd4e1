// What midi_select --help prints.

#include "help_text.h"
#include "midi_select.h"

namespace {

// Supplies the usage text and program name for --help as one constant record, with no code that
// runs here. The adjacent literals join into a single string at compile time, so
// SELECTOR_HELP_KEYS_AND_OPTIONS has to expand to a string literal too, and each line must carry
// its own "\n". The closing empty literal holds the semicolon outside the generated exit statuses,
// so that block can be replaced whole.
const char help_text[] =
    "Usage: midi_select [--help | --version]\n"
    "\n"
    "The MIDI driver selector of the VELTRO/KARNEF demo and install disk. It lists\n"
    "the MIDI drivers in the current directory, sorted by description, lets you\n"
    "choose one, warns about PC speaker and Tandy playback, installs the chosen\n"
    "driver as VELTRO.ADV and writes MIDISEL.BAT for the install chain to run next.\n"
    "It needs a terminal of at least 80x22 (80x23 when the list has 14 drivers)\n"
    "whose TERM names a terminfo entry.\n"
    "\n"
    "Files, all in the current directory (names matched without regard to case):\n"
    "  reads   X.ADD        the first line describes the driver X.ADV\n"
    "  reads   X.ADV        the chosen driver\n"
    "  writes  VELTRO.ADV   a copy of the chosen driver, same bytes, date and time\n"
    "  writes  MIDISEL.BAT  runs the kit's loader and PART3; after ESC only CLS\n"
    "\n" SELECTOR_HELP_KEYS_AND_OPTIONS
    "\n"
    "Exit status:\n"
    // The exit statuses, made from docs/exit-statuses.toml by scripts/exit-statuses.py.
    "  0      done: a driver chosen and MIDISEL.BAT written, or ESC\n"
    "  1      out of memory while building the list\n"
    "  2      not a terminal, an unknown TERM, or an unexpected argument\n"
    "  3      the installation was terminated at the disk error prompt\n"
    "  4      the chosen driver was not copied whole (MIDISEL.BAT was written)\n"
    "  255    MIDISEL.BAT could not be created, written or closed\n"
    "  128+n  ended by signal n\n"
    // (end of the exit statuses)
    "";

}  // namespace

// The DOS help source defines this same object, so a program can link only one of the two. The
// qualified name needs its earlier declaration in namespace midi_select.
const program_about midi_select::midi_select_about = {"midi_select", help_text};
