#pragma once
// DOS paths on POSIX: separators and drive letters, and names found whatever their case.

#include <limits.h>

struct host_path {
  char text[PATH_MAX];
};

// '\' becomes '/' ("\" alone is the root), and a leading drive letter with its colon is
// dropped: the current drive is the only one. False, with errno ENAMETOOLONG, when it does not
// fit.
bool translate_dos_path(const char* dos_path, host_path* out);

enum class entry_kind { file, directory };

// Makes the final component of path name an existing entry whatever its case, as DOS would
// find it: of the entries that equal it ignoring case, one of the wanted kind (a regular file,
// links followed, or a directory) before any other, the name as given before the others, then
// the first in byte order. Returns 0, ENOENT when there is none (path unchanged), ENOTDIR when
// the directory part is missing, or the errno of the failing lookup.
int resolve_case(host_path* path, entry_kind kind);

// The directory part of path into directory ("." when there is none) and the offset of the
// final component in path.
unsigned split_directory(const host_path& path, host_path* directory);
