#pragma once
// Formatted output of the DOS runtime: vsnprintf only, with the conversions %s %c %d %i %u %x %X
// and %%, the flags '-' and '0', a width, a precision and 'l' before a number conversion. Any other
// conversion is copied to the output as it stands.

#include <stdarg.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Returns the length of the whole formatted text; writes at most size - 1 bytes of it and a
// terminating zero byte when size > 0.
int vsnprintf(char* output, size_t size, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));

#ifdef __cplusplus
}
#endif
