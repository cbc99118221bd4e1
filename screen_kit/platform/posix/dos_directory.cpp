// Changing the current directory (DOS function 3Bh) and telling whether two names are one file.

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos_delivered_file.h"
#include "dos_errors.h"
#include "dos_path.h"
#include "dos_retry.h"
#include "dos_services.h"

namespace {

int change_directory(const char* dos_path) {
  host_path path;
  if (!translate_dos_path(dos_path, &path)) return errno;
  if (const int error = resolve_case(&path, entry_kind::directory)) return error;
  return chdir(path.text) == 0 ? 0 : errno;
}

// The file a DOS name stands for, found as dos_open finds it.
bool identify(const char* dos_path, struct stat* info) {
  host_path path;
  return translate_dos_path(dos_path, &path) && resolve_case(&path, entry_kind::file) == 0 &&
         stat(path.text, info) == 0;
}

}  // namespace

uint16_t dos_chdir(const char* path) {
  const int error = run_attempts(dos_call::chdir, path, 0, [&] { return change_directory(path); });
  return dos_error_for(error, dos_call::chdir);
}

bool dos_same_file(const char* path_a, const char* path_b) {
  forget_delivered_file();
  struct stat a, b;
  if (!identify(path_a, &a) || !identify(path_b, &b)) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
