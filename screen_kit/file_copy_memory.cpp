// The copy's far buffer allocator: the platform's far memory.

#include "file_copy_memory.h"

copy_buffer_allocator copy_buffer_memory = {far_alloc, far_free};
