// The catalogue's allocator: the standard one.

#include "catalogue_memory.h"

#include <stdlib.h>

catalogue_allocator catalogue_memory = {malloc, realloc};
