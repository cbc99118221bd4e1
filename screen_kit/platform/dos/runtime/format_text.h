#pragma once
// Formatted output with vsnprintf's contract, for a small set of conversions: %s %c %d %i %u %x
// %X and %%, the flags '-' (left-justify) and '0' (pad numbers with zeros), a decimal width, a
// precision (the most characters of a %s, the fewest digits of a number) and the length
// modifier 'l' of the number conversions. Any other conversion is copied to the output as it stands
// and takes no argument, so a format that needs more shows it instead of misreading its arguments.

#include <stdarg.h>
#include <stddef.h>

// Returns the length of the whole formatted text; writes at most size - 1 bytes of it to output
// and a terminating zero byte when size > 0 (output may be null when size is 0).
int format_text(char* output, size_t size, const char* format, va_list arguments);
