// vsnprintf as the formatter.

#include <stdio.h>

#include "format_text.h"

int vsnprintf(char* output, size_t size, const char* format, va_list arguments) {
  return format_text(output, size, format, arguments);
}
