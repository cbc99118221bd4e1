#pragma once
// Text that comes from outside the program (the terminal type, a command-line argument) as it
// may be shown on a terminal or written to stderr: a byte that could act on the terminal, or
// forge a line, never reaches it raw.

#include <stddef.h>

// Copies text into out (size bytes, size >= 1, always zero-terminated): printable ASCII as it
// is, a backslash doubled, newline, carriage return and tab as \n, \r and \t, and every other
// byte (other control bytes, DEL, any byte from 0x80 up) as \x and two hex digits. Where out is
// too small, it ends before the first escape that does not fit whole.
void escape_outside_text(char* out, size_t size, const char* text);
