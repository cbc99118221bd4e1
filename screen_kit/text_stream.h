#pragma once
// Text-mode streams over DOS handles, as the DOS runtime has them: reads drop every
// carriage-return byte and end at the first Ctrl-Z; writes turn each line feed into CR LF;
// closing adds no Ctrl-Z; a seek takes a byte offset from the start of the file and clears the
// end-of-file state. Plain code over dos_services.h, the same on every target.

#include <stddef.h>
#include <stdint.h>

struct text_file;

// mode "r" (an existing file, for reading) or "w" (a new file, or an existing one cut to
// length 0). Null when the file cannot be opened or no stream is free.
text_file* text_open(const char* path, const char* mode);
// fread semantics: whole items read; fewer at end of file, Ctrl-Z or error.
size_t text_read(void* buffer, size_t item_size, size_t count, text_file* file);
// Byte offset from the start of the file. 0, or -1 on failure.
int text_seek(text_file* file, int32_t offset);
size_t text_write(const void* buffer, size_t item_size, size_t count, text_file* file);
int text_puts(const char* text, text_file* file);  // >= 0, or -1 on failure
int text_printf(text_file* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// 0, or -1 when the stream is null, a write failed or the close failed.
int text_close(text_file* file);
