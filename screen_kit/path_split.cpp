// Path splitting into the four fixed fields of a DOS path.

#include "path_split.h"

#include <string.h>

namespace {

bool is_letter(char character) {
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

bool is_separator(char character) {
  return character == '\\' || character == '/';
}

// Copies length characters from start into field, which holds at most max of them.
bool fill_field(char* field, int max, const char* start, size_t length) {
  if (length > static_cast<size_t>(max)) return false;
  memcpy(field, start, length);
  field[length] = '\0';
  return true;
}

const char* skip_blanks(const char* path) {
  while (*path == ' ')
    ++path;
  return path;
}

// The character after the last separator, or start when there is none.
const char* final_component(const char* start) {
  const char* final = start;
  for (const char* at = start; *at != '\0'; ++at)
    if (is_separator(*at)) final = at + 1;
  return final;
}

}  // namespace

bool split_path(const char* path, path_parts* parts) {
  const char* start = skip_blanks(path);
  const char* directory = start;
  if (is_letter(start[0]) && start[1] == ':') directory = start + 2;
  const char* name = final_component(directory);
  const char* extension = strrchr(name, '.');
  if (extension == nullptr) extension = name + strlen(name);

  const bool fits = fill_field(parts->drive, path_drive_max, start, directory - start) &&
                    fill_field(parts->directory, path_directory_max, directory, name - directory) &&
                    fill_field(parts->name, path_name_max, name, extension - name) &&
                    fill_field(parts->extension, path_extension_max, extension, strlen(extension));
  if (!fits) *parts = {};
  return fits;
}
