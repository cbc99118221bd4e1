#pragma once
// What a program says about itself when asked (command_line.h): its name, as --version and the
// refusal of an unknown argument give it, and its help text for the target it is built for
// (--help on POSIX, /? on DOS). Each program defines its own in help.cpp or dos_help.cpp.

struct program_about {
  const char* name;
  const char* help;
};
