// The string functions. GCC turns a loop that copies or fills bytes into a call to memcpy or
// memset, and recognises strlen's loop: the build keeps the loops as they are written
// (RUNTIME_LOOP_OPTIONS in cmake/project_options.cmake).

#include <string.h>

namespace {

unsigned char byte_at(const char* text) {
  return static_cast<unsigned char>(*text);
}

bool is_delimiter(char character, const char* delimiters) {
  return character != '\0' && strchr(delimiters, character) != nullptr;
}

char* next_token_start;  // where strtok goes on; null once the text is used up

}  // namespace

size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length] != '\0')
    ++length;
  return length;
}

size_t strnlen(const char* text, size_t limit) {
  size_t length = 0;
  while (length < limit && text[length] != '\0')
    ++length;
  return length;
}

char* strcpy(char* destination, const char* source) {
  char* to = destination;
  while ((*to++ = *source++) != '\0') {
  }
  return destination;
}

// Copies at most count bytes and fills the rest of them with zero bytes; no terminator when the
// source has count characters or more.
char* strncpy(char* destination, const char* source, size_t count) {
  size_t i = 0;
  for (; i < count && source[i] != '\0'; ++i)
    destination[i] = source[i];
  for (; i < count; ++i)
    destination[i] = '\0';
  return destination;
}

// Appends at most count characters and always a terminator.
char* strncat(char* destination, const char* source, size_t count) {
  char* to = destination + strlen(destination);
  for (; count > 0 && *source != '\0'; --count)
    *to++ = *source++;
  *to = '\0';
  return destination;
}

int strcmp(const char* a, const char* b) {
  for (; *a == *b && *a != '\0'; ++a, ++b) {
  }
  return byte_at(a) - byte_at(b);
}

// The terminator counts as part of the text: strchr(text, 0) finds it.
char* strchr(const char* text, int character) {
  const char wanted = static_cast<char>(character);
  for (;; ++text) {
    if (*text == wanted) return const_cast<char*>(text);
    if (*text == '\0') return nullptr;
  }
}

char* strrchr(const char* text, int character) {
  const char wanted = static_cast<char>(character);
  const char* found = nullptr;
  for (;; ++text) {
    if (*text == wanted) found = text;
    if (*text == '\0') return const_cast<char*>(found);
  }
}

char* strtok(char* text, const char* delimiters) {
  if (text == nullptr) text = next_token_start;
  if (text == nullptr) return nullptr;
  while (is_delimiter(*text, delimiters))
    ++text;
  if (*text == '\0') {
    next_token_start = nullptr;
    return nullptr;
  }
  char* token = text;
  while (*text != '\0' && !is_delimiter(*text, delimiters))
    ++text;
  if (*text == '\0') {
    next_token_start = nullptr;
  } else {
    *text = '\0';
    next_token_start = text + 1;
  }
  return token;
}
