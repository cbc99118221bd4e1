#pragma once
// A first-fit heap over one region of memory given at start, for the near heap of a .COM
// program (at most 64 KiB, the offsets of one segment). Every block has a 2-byte header with its
// size; a freed block is merged with free neighbours at once, and a block grows in place into a
// free block after it, so one block that keeps growing (a table gaining a field at a time) does
// not fragment the heap. Payloads are aligned to 4 bytes.

#include <stddef.h>
#include <stdint.h>

struct near_heap {
  uint8_t* first;  // the first block's header
  uint8_t* end;    // one past the last block; first == end for a region too small for a block
};

// Makes the region [begin, end) one free block. Only its first 65,532 bytes are used.
void near_heap_start(near_heap* heap, void* begin, void* end);

// A block of at least bytes (0 included) or null when no free block is large enough.
void* near_heap_allocate(near_heap* heap, size_t bytes);

// The block resized to bytes, in place when it shrinks or the memory around it is free,
// otherwise moved with its contents; null block allocates. Null when there is no room: the
// block is then left as it was.
void* near_heap_resize(near_heap* heap, void* block, size_t bytes);

// Gives the block back; null, or an address that is not one of the heap's blocks, is ignored.
void near_heap_release(near_heap* heap, void* block);
