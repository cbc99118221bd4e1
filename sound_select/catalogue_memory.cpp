// The catalogue's allocator: the standard one.

#include "catalogue_memory.h"

#include <stdlib.h>

namespace sound_select {

catalogue_allocator catalogue_memory = {malloc, realloc};

}  // namespace sound_select
