// The search's last delivered file, kept open for the open that follows.

#include "dos_delivered_file.h"

#include <string.h>
#include <unistd.h>

#include "dos_path.h"

namespace {

int kept_descriptor = -1;
host_path kept_path;
struct stat kept_info;

}  // namespace

void keep_delivered_file(int descriptor, const char* path, const struct stat& info) {
  forget_delivered_file();
  const size_t length = strlen(path);
  if (length >= sizeof kept_path.text) {
    close(descriptor);
    return;
  }
  memcpy(kept_path.text, path, length + 1);
  kept_info = info;
  kept_descriptor = descriptor;
}

int take_delivered_file(const char* path, struct stat* info) {
  if (kept_descriptor < 0 || strcmp(path, kept_path.text) != 0) return -1;
  const int descriptor = kept_descriptor;
  kept_descriptor = -1;
  *info = kept_info;
  return descriptor;
}

void forget_delivered_file() {
  if (kept_descriptor < 0) return;
  close(kept_descriptor);
  kept_descriptor = -1;
}
