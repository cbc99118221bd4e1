#pragma once
// Splits a DOS path into drive, directory, file name and extension, each in a fixed field.
// An absent component is an empty string.

constexpr int path_drive_max = 2;       // "C:"
constexpr int path_directory_max = 65;  // up to and including the last '\' or '/'
constexpr int path_name_max = 8;        // the final component without its extension
constexpr int path_extension_max = 4;   // the last '.' of the final component and what follows

struct path_parts {
  char drive[path_drive_max + 1];
  char directory[path_directory_max + 1];
  char name[path_name_max + 1];
  char extension[path_extension_max + 1];
};

// Blanks before the path are skipped; wildcards are kept as they are. False when a component is
// longer than its field: the parts are then all empty, since a shortened component would name a
// different file.
bool split_path(const char* path, path_parts* parts);
