#pragma once
// What a program's command line asks for. The install chain starts the programs without
// arguments, so an empty command line always runs the program as it is; the only arguments
// understood are the ones that ask about it, and anything else is refused before the program
// reads or writes a file.

#include <stdint.h>

enum class command_request : uint8_t {
  run,      // no argument: the program's flow
  help,     // --help (POSIX) or /? (DOS): the help text, status 0
  version,  // --version (POSIX): the name and the version, status 0
  refuse,   // anything else: one line naming the help, status 2
};

// POSIX: arguments are argv[1] to argv[count - 1]; exactly one of "--help" or "--version" is
// understood, spelled in full.
command_request posix_command_request(int count, const char* const* arguments);

// DOS: the command tail as DOS keeps it in the PSP, length bytes with the blanks DOS leaves
// around the words. Blanks alone run the program; "/?" alone asks for the help.
command_request dos_command_request(const char* tail, uint8_t length);
