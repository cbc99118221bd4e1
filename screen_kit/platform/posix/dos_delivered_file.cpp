// The search's last delivered match, kept for the open that follows.

#include "dos_delivered_file.h"

#include <string.h>

namespace {

bool kept = false;
host_path kept_dos_path;
host_path kept_listed_path;

// Appends text at *length in path, when it fits.
bool append(host_path* path, size_t* length, const char* text) {
  const size_t more = strlen(text);
  if (*length + more >= sizeof path->text) return false;
  memcpy(path->text + *length, text, more + 1);
  *length += more;
  return true;
}

}  // namespace

void keep_delivered_file(const char* directory, const char* name, const char* listed_path) {
  size_t dos_length = 0, listed_length = 0;
  kept = append(&kept_dos_path, &dos_length, directory) &&
         append(&kept_dos_path, &dos_length, name) &&
         append(&kept_listed_path, &listed_length, listed_path);
}

bool take_delivered_file(const char* dos_path, host_path* listed) {
  if (!kept || strcmp(dos_path, kept_dos_path.text) != 0) return false;
  kept = false;
  strcpy(listed->text, kept_listed_path.text);
  return true;
}

void forget_delivered_file() {
  kept = false;
}
