// The one place that says which file name characters may go into a batch line.

#include "batch_safe_name.h"

#include <string.h>

namespace sound_select {

namespace {

// Punctuation that DOS allows in a file name, minus the characters that a batch interpreter
// gives a meaning of its own; '.' separates the extension.
constexpr char safe_punctuation[] = ".#$'-@_`{}~";

bool is_batch_safe_character(char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  return strchr(safe_punctuation, c) != nullptr;
}

}  // namespace

bool is_batch_safe_name(const char* name) {
  if (*name == '\0' || *name == '@' || *name == '.') return false;
  for (; *name != '\0'; ++name)
    if (!is_batch_safe_character(*name)) return false;
  return true;
}

}  // namespace sound_select
