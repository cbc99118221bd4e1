// Outside text made safe to show: control bytes and bytes beyond ASCII escaped.

#include "outside_text.h"

#include <string.h>

namespace {

// The escape that stands for byte in out (at least 4 bytes); its length, 1 for a byte kept.
int escape_of(unsigned char byte, char* out) {
  const char* named = nullptr;
  switch (byte) {
    case '\n':
      named = "\\n";
      break;
    case '\r':
      named = "\\r";
      break;
    case '\t':
      named = "\\t";
      break;
    case '\\':
      named = "\\\\";
      break;
    default:
      break;
  }
  if (named) {
    memcpy(out, named, 2);
    return 2;
  }
  if (byte >= 0x20 && byte < 0x7F) {
    out[0] = static_cast<char>(byte);
    return 1;
  }
  static const char hex[] = "0123456789abcdef";
  out[0] = '\\';
  out[1] = 'x';
  out[2] = hex[byte >> 4];
  out[3] = hex[byte & 15];
  return 4;
}

}  // namespace

void escape_outside_text(char* out, size_t size, const char* text) {
  size_t used = 0;
  for (; *text; ++text) {
    char escape[4];
    const int length = escape_of(static_cast<unsigned char>(*text), escape);
    if (used + static_cast<size_t>(length) >= size) break;
    memcpy(out + used, escape, static_cast<size_t>(length));
    used += static_cast<size_t>(length);
  }
  out[used] = '\0';
}
