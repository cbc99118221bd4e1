#pragma once
// The near heap and the sort of the DOS runtime: the C library's names and contracts, limited to
// what the programs use.

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The heap is the memory between the end of the uninitialised data and the stack's lower limit
// (set up by the start-up code). malloc(0) gives a smallest block, not null; realloc(block, 0)
// shrinks the block to that and keeps it.
void* malloc(size_t bytes);
void* realloc(void* block, size_t bytes);
void free(void* block);

// A stable sort (records that compare equal keep their order), without extra memory; it takes
// time quadratic in count, which suits the tables of a few hundred records the programs sort.
void qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));

#ifdef __cplusplus
}
#endif
