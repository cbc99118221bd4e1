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

// Makes the final component of path name an existing entry: the name as given when it exists,
// else the entry of its directory that equals it ignoring case (a regular file before other
// kinds, then the first in byte order). Returns 0, ENOENT when there is none (path unchanged),
// ENOTDIR when the directory part is missing, or the errno of the failing lookup.
int resolve_case(host_path* path);

// The directory part of path into directory ("." when there is none) and the offset of the
// final component in path.
unsigned split_directory(const host_path& path, host_path* directory);
