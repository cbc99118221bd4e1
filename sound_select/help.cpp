// What sound_select --help prints.

#include "help_text.h"
#include "sound_select.h"

namespace {

// Builds the usage text as one string literal and hands it, with the program's name, to the object
// that main passes to run_program. Adjacent literals are joined at compile time, so
// SELECTOR_HELP_KEYS_AND_OPTIONS has to expand to string literals too. The semicolon stands after
// the end marker, so status lines can be added or dropped between the markers without touching the
// end of the statement.
const char help_text[] =
    "Usage: sound_select [--help | --version]\n"
    "\n"
    "The digitized sound driver selector of the VELTRO/KARNEF demo and install disk.\n"
    "It lists the digitized sound drivers in the current directory (the *.COM\n"
    "programs that carry the KARNEF signature, SOUNDRV.COM aside), sorted by\n"
    "description, lets you choose one and writes SOUNDSEL.BAT, which runs it.\n"
    "It needs a terminal of at least 80x22 whose TERM names a terminfo entry.\n"
    "\n"
    "Files, all in the current directory (names matched without regard to case):\n"
    "  reads   *.COM         bytes 3-8 (KARNEF) and 12-51 (the description)\n"
    "  writes  SOUNDSEL.BAT  runs the chosen driver and PART2; after ESC only CLS\n"
    "\n" SELECTOR_HELP_KEYS_AND_OPTIONS
    "\n"
    "Exit status:\n"
    // The exit statuses, made from docs/exit-statuses.toml by scripts/exit-statuses.py.
    "  0      done: SOUNDSEL.BAT written and closed, after a choice or ESC\n"
    "  1      out of memory while building the list\n"
    "  2      not a terminal, an unknown TERM, or an unexpected argument\n"
    "  3      the installation was terminated at the disk error prompt\n"
    "  255    SOUNDSEL.BAT could not be created, written or closed\n"
    "  128+n  ended by signal n\n"
    // (end of the exit statuses)
    "";

}  // namespace

// The extern declaration in sound_select.h gives this const object external linkage and permits
// the qualified definition here. dos_help.cpp defines the same object, so a program can link only
// one of the two.
const program_about sound_select::sound_select_about = {"sound_select", help_text};
