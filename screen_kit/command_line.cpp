// What a program's command line asks for.

#include "command_line.h"

#include <string.h>

// Sorts a command line into run, help, version or refuse without touching any state: the POSIX
// form compares whole arguments, the DOS form trims blanks from a raw tail.
command_request posix_command_request(int count, const char* const* arguments) {
  if (count <= 1) return command_request::run;
  if (count > 2) return command_request::refuse;
  if (strcmp(arguments[1], "--help") == 0) return command_request::help;
  if (strcmp(arguments[1], "--version") == 0) return command_request::version;
  return command_request::refuse;
}

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

command_request dos_command_request(const char* tail, uint8_t length) {
  uint8_t first = 0;
  while (first < length && is_blank(tail[first]))
    ++first;
  uint8_t end = length;
  // Stopping at first keeps an all-blank tail from being read before its start. For " /? " first
  // is 1 and end is 3, which leaves the two characters tested below.
  while (end > first && is_blank(tail[end - 1]))
    --end;
  if (first == end) return command_request::run;
  if (end - first == 2 && tail[first] == '/' && tail[first + 1] == '?')
    return command_request::help;
  return command_request::refuse;
}
