// qsort as the record sort.

#include <stdlib.h>

#include "record_sort.h"

void qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*)) {
  sort_records(base, count, size, compare);
}
