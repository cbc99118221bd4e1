// Short names and wildcards as DOS has them.

#include "dos_names.h"

#include <string.h>

namespace {

constexpr size_t name_length = 8;
constexpr size_t extension_length = 3;

bool is_forbidden(unsigned char c) {
  if (c < 0x20 || c >= 0x7F) return true;  // control characters, DEL, and no bytes past ASCII
  return strchr(" \"*+,/:;<=>?[\\]|", c) != nullptr;
}

// Checks one part of a short name: 1 to `longest` characters up to `end`.
bool is_valid_part(const char* begin, const char* end, size_t longest) {
  const size_t length = static_cast<size_t>(end - begin);
  if (length == 0 || length > longest) return false;
  for (const char* c = begin; c != end; ++c)
    if (*c == '.' || is_forbidden(static_cast<unsigned char>(*c))) return false;  // one dot
  return true;
}

// Fills `length` characters of `part` from text up to `end`, upper case, blank-padded;
// `wild` makes '*' fill the rest with '?'.
void fill_part(char* part, size_t length, const char* text, const char* end, bool wild) {
  size_t i = 0;
  for (; i < length && text != end; ++i, ++text) {
    if (wild && *text == '*') break;
    part[i] = ascii_upper(*text);
  }
  const char filler = (wild && text != end && *text == '*') ? '?' : ' ';
  for (; i < length; ++i)
    part[i] = filler;
}

fcb_name split_into_parts(const char* text, bool wild) {
  fcb_name form;
  const char* dot = strchr(text, '.');
  const char* name_end = dot ? dot : text + strlen(text);
  fill_part(form.chars, name_length, text, name_end, wild);
  const char* extension = dot ? dot + 1 : name_end;
  fill_part(form.chars + name_length, extension_length, extension, extension + strlen(extension),
            wild);
  return form;
}

// A valid short name in directory form.
fcb_name fcb_form(const char* name) {
  return split_into_parts(name, false);
}

// '?' matches any character, the padding blank included ("A?.X" matches "A.X" and "AB.X").
bool fcb_matches(const fcb_name& pattern, const fcb_name& name) {
  for (size_t i = 0; i < sizeof pattern.chars; ++i)
    if (pattern.chars[i] != '?' && pattern.chars[i] != name.chars[i]) return false;
  return true;
}

}  // namespace

char ascii_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equal_ignoring_case(const char* a, const char* b) {
  for (; *a && ascii_upper(*a) == ascii_upper(*b); ++a, ++b) {
  }
  return ascii_upper(*a) == ascii_upper(*b);
}

void copy_upper_case(const char* name, char* out, size_t size) {
  if (size == 0) return;
  size_t i = 0;
  for (; i + 1 < size && name[i]; ++i)
    out[i] = ascii_upper(name[i]);
  out[i] = '\0';
}

bool is_valid_short_name(const char* name) {
  const char* dot = strchr(name, '.');
  if (!dot) return is_valid_part(name, name + strlen(name), name_length);
  const char* extension = dot + 1;
  return is_valid_part(name, dot, name_length) &&
         is_valid_part(extension, extension + strlen(extension), extension_length);
}

fcb_name fcb_pattern(const char* pattern) {
  return split_into_parts(pattern, true);
}

bool matches_pattern(const fcb_name& pattern, const char* name) {
  return is_valid_short_name(name) && fcb_matches(pattern, fcb_form(name));
}
