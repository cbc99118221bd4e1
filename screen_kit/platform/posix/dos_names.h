#pragma once
// DOS file names on POSIX: which host names pass as 8.3 names, DOS's wildcard matching and
// its case rules (ASCII only: DOS names hold no other letters).

#include <stddef.h>

// A name in DOS's directory form: 8 name and 3 extension characters, upper case, blank-padded.
struct fcb_name {
  char chars[11];
};

char ascii_upper(char c);
bool equal_ignoring_case(const char* a, const char* b);
// Upper-case copy of name into out (size bytes, always zero-terminated).
void copy_upper_case(const char* name, char* out, size_t size);

// 1 to 8 name characters, optionally '.' and 1 to 3 extension characters; none of the
// characters DOS forbids, no control characters and nothing outside ASCII. A dot-file (hidden
// on POSIX) has an empty name part and does not pass.
bool is_valid_short_name(const char* name);

// A search pattern in directory form: a '*' fills the rest of its part with '?', characters
// after it in that part are dropped, each part is cut to its length. So "*" alone matches
// only names without an extension, and "*.*" every name.
fcb_name fcb_pattern(const char* pattern);
// A valid short name that the pattern matches; '?' matches any character, the padding blank
// included ("A?.X" matches "A.X" and "AB.X").
bool matches_pattern(const fcb_name& pattern, const char* name);
