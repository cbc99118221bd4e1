// Path translation and the case-insensitive lookup that gives DOS's view of a POSIX directory.

#include "dos_path.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include "dos_name_index.h"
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

// The entry that a name stands for whatever its case, chosen among the directory's names as
// they come.
struct case_choice {
  const host_path* path;  // the name as given
  unsigned name_at;       // where its final component starts
  entry_kind kind;
  char best[NAME_MAX + 1];  // empty until a name equal to it ignoring case comes
  int best_rank;
};

const char* wanted_name(const case_choice& choice) {
  return choice.path->text + choice.name_at;
}

// From the entry's type in the directory where that is final (anything but a link), else from
// what the name leads to.
bool is_entry_of_kind(const case_choice& choice, const char* name, unsigned char type) {
  if (type == DT_REG) return choice.kind == entry_kind::file;
  if (type == DT_DIR) return choice.kind == entry_kind::directory;
  if (type != DT_LNK && type != DT_UNKNOWN) return false;  // a FIFO, socket or device
  host_path candidate;
  memcpy(candidate.text, choice.path->text, choice.name_at);
  strcpy(candidate.text + choice.name_at, name);  // as long as the name as given: it fits
  struct stat info;
  return stat(candidate.text, &info) == 0 && is_of_kind(info, choice.kind);
}

// Lower is better: an entry of the wanted kind before any other, the name as given before
// names that differ in case.
constexpr int no_rank = 4;  // worse than any entry's
int rank_of(const case_choice& choice, const char* name, unsigned char type) {
  return (is_entry_of_kind(choice, name, type) ? 0 : 2) +
         (strcmp(name, wanted_name(choice)) == 0 ? 0 : 1);
}

// Of equal rank, the first name in byte order.
void consider(case_choice* choice, const char* name, unsigned char type) {
  if (!equal_ignoring_case(name, wanted_name(*choice))) return;
  const int rank = rank_of(*choice, name, type);
  if (rank < choice->best_rank || (rank == choice->best_rank && strcmp(name, choice->best) < 0)) {
    strcpy(choice->best, name);
    choice->best_rank = rank;
  }
}

// From the index of the directory's names, when it stands for the directory as it is now.
bool choose_from_index(const char* directory, case_choice* choice) {
  indexed_names found;
  if (!find_indexed(directory, wanted_name(*choice), &found)) return false;
  char name[indexed_name_size + 1];
  for (uint32_t i = 0; i < found.count; ++i) {
    indexed_name(found.entries[i], name);
    consider(choice, name, indexed_type(found.entries[i]));
  }
  return true;
}

// From a listing of the directory, which renews the index. Returns 0 or the errno.
int choose_from_listing(const char* directory_name, case_choice* choice) {
  DIR* directory = opendir(directory_name);
  if (!directory) return errno == ENOENT ? ENOTDIR : errno;
  const int error = list_directory(directory, [&](const dirent& entry) {
    consider(choice, entry.d_name, entry.d_type);
    return 0;
  });
  closedir(directory);
  return error;
}

// The choice made, in path; 0 or ENOENT.
int take_choice(const case_choice& choice, host_path* path) {
  if (choice.best[0] == '\0') return ENOENT;
  strcpy(path->text + choice.name_at, choice.best);
  return 0;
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

// An index that stands for the directory answers without looking at the file: the directory is
// as it was listed, so each name still leads to the entry it led to then.
int resolve_case(host_path* path, entry_kind kind) {
  host_path directory;
  const unsigned name_at = split_directory(*path, &directory);
  case_choice choice = {path, name_at, kind, "", no_rank};
  if (path->text[name_at] != '\0' && choose_from_index(directory.text, &choice))
    return take_choice(choice, path);

  struct stat info;
  const bool found = stat(path->text, &info) == 0;
  if (found && is_of_kind(info, kind)) return 0;  // the usual case
  // Where stat finds nothing, lstat finds a dangling link or nothing either: no error of its own.
  if (!found && errno != ENOENT && lstat(path->text, &info) != 0 && errno != ENOENT) return errno;
  if (path->text[name_at] == '\0') return ENOENT;
  if (const int error = choose_from_listing(directory.text, &choice)) return error;
  return take_choice(choice, path);
}
