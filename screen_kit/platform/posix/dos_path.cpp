// Path translation and the case-insensitive lookup that gives DOS's view of a POSIX directory.

#include "dos_path.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include "dos_names.h"

namespace {

const char* skip_drive(const char* path) {
  const char letter = ascii_upper(path[0]);
  if (letter >= 'A' && letter <= 'Z' && path[1] == ':') return path + 2;
  return path;
}

bool is_of_kind(const struct stat& info, entry_kind kind) {
  return kind == entry_kind::directory ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

// Lower is better: an entry of the wanted kind before any other, the name as given before
// names that differ in case.
int rank_of(DIR* directory, const char* name, const char* wanted, entry_kind kind) {
  struct stat info;
  const bool right_kind = fstatat(dirfd(directory), name, &info, 0) == 0 && is_of_kind(info, kind);
  return (right_kind ? 0 : 2) + (strcmp(name, wanted) == 0 ? 0 : 1);
}

}  // namespace

bool translate_dos_path(const char* dos_path, host_path* out) {
  const char* source = skip_drive(dos_path);
  const size_t length = strlen(source);
  if (length >= sizeof out->text) {
    errno = ENAMETOOLONG;
    return false;
  }
  for (size_t i = 0; i <= length; ++i)
    out->text[i] = source[i] == '\\' ? '/' : source[i];
  return true;
}

unsigned split_directory(const host_path& path, host_path* directory) {
  const char* slash = strrchr(path.text, '/');
  if (!slash) {
    strcpy(directory->text, ".");
    return 0;
  }
  const size_t length = slash == path.text ? 1 : static_cast<size_t>(slash - path.text);
  memcpy(directory->text, path.text, length);
  directory->text[length] = '\0';
  return static_cast<unsigned>(slash - path.text + 1);
}

int resolve_case(host_path* path, entry_kind kind) {
  struct stat info;
  if (stat(path->text, &info) == 0 && is_of_kind(info, kind)) return 0;  // the usual case
  if (lstat(path->text, &info) != 0 && errno != ENOENT) return errno;

  host_path directory_name;
  const unsigned name_at = split_directory(*path, &directory_name);
  const char* wanted = path->text + name_at;
  if (*wanted == '\0') return ENOENT;
  DIR* directory = opendir(directory_name.text);
  if (!directory) return errno == ENOENT ? ENOTDIR : errno;

  const size_t room = sizeof path->text - name_at;
  char best[NAME_MAX + 1] = "";
  int best_rank = 4;
  errno = 0;
  while (const dirent* entry = readdir(directory)) {
    if (equal_ignoring_case(entry->d_name, wanted) && strlen(entry->d_name) < room) {
      const int rank = rank_of(directory, entry->d_name, wanted, kind);
      if (rank < best_rank || (rank == best_rank && strcmp(entry->d_name, best) < 0)) {
        strcpy(best, entry->d_name);
        best_rank = rank;
      }
    }
    errno = 0;  // only a failing readdir counts, not a failed look at one entry
  }
  const int read_error = errno;
  closedir(directory);
  if (read_error != 0) return read_error;
  if (best[0] == '\0') return ENOENT;
  strcpy(path->text + name_at, best);
  return 0;
}
