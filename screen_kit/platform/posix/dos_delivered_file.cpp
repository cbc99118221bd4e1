// The search's last delivered match, kept for the open that follows.

#include "dos_delivered_file.h"

#include <string.h>

namespace {

bool kept = false;
host_path kept_dos_path;
host_path kept_listed_path;

bool copy_path(const char* text, host_path* path) {
  const size_t length = strlen(text);
  if (length >= sizeof path->text) return false;
  memcpy(path->text, text, length + 1);
  return true;
}

}  // namespace

void keep_delivered_file(const char* dos_path, const char* listed_path) {
  kept = copy_path(dos_path, &kept_dos_path) && copy_path(listed_path, &kept_listed_path);
}

bool take_delivered_file(const char* dos_path, host_path* listed) {
  if (!kept || strcmp(dos_path, kept_dos_path.text) != 0) return false;
  kept = false;
  *listed = kept_listed_path;
  return true;
}

void forget_delivered_file() {
  kept = false;
}
