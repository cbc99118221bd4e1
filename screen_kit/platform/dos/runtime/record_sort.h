#pragma once
// A sort with qsort's contract for small tables: count records of size bytes at base, in the
// order compare gives (negative, zero or positive, as for qsort). It is stable: records that
// compare equal keep their order. It needs no memory beyond its own few locals and takes time
// quadratic in count, which suits the tables of a few hundred records that the programs sort.

#include <stddef.h>

using record_compare = int (*)(const void* a, const void* b);

void sort_records(void* base, size_t count, size_t size, record_compare compare);
