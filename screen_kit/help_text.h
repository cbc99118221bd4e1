#pragma once
// The paragraphs that both programs' --help texts share (help.cpp of each), joined into them as
// string literals: the keys and the options.

#define SELECTOR_HELP_KEYS_AND_OPTIONS                                                \
  "Keys: Up and Down (or Left and Right) move the bar, Enter chooses, ESC cancels\n"  \
  "the demo. At the disk error prompt: R retries, ESC terminates the installation.\n" \
  "\n"                                                                                \
  "Options:\n"                                                                        \
  "  --help     print this help and exit\n"                                           \
  "  --version  print the name and the version and exit\n"                            \
  "Any other argument is refused (status 2) before a file is read or written.\n"
