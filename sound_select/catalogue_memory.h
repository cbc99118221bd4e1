#pragma once
// The allocator behind the catalogue's description block: the standard allocator, held in a
// swappable pair so that tests can make the catalogue run out of memory.

#include <stddef.h>

namespace sound_select {

struct catalogue_allocator {
  void* (*allocate)(size_t bytes);             // malloc unless swapped
  void* (*resize)(void* block, size_t bytes);  // realloc unless swapped
};

extern catalogue_allocator catalogue_memory;

}  // namespace sound_select
