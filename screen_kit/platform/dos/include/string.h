#pragma once
// The byte and string functions of the DOS runtime: the C library's names and contracts,
// limited to what the programs use. Bytes are compared as unsigned values.

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* memcpy(void* destination, const void* source, size_t count);
void* memmove(void* destination, const void* source, size_t count);
void* memset(void* destination, int value, size_t count);
int memcmp(const void* a, const void* b, size_t count);

size_t strlen(const char* text);
size_t strnlen(const char* text, size_t limit);
char* strcpy(char* destination, const char* source);
char* strncpy(char* destination, const char* source, size_t count);
char* strncat(char* destination, const char* source, size_t count);
int strcmp(const char* a, const char* b);
char* strchr(const char* text, int character);
char* strrchr(const char* text, int character);
// Keeps its place between calls in one static pointer, as the C library's does.
char* strtok(char* text, const char* delimiters);

#ifdef __cplusplus
}
#endif
