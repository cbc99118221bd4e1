// The near heap: a chain of blocks that covers the region from first to end. A block is a
// 2-byte header, its size in bytes (header included, a multiple of 4) with bit 0 set while the
// block is in use, followed by the payload. The first header sits 2 bytes before a multiple of
// 4, so every payload is 4-aligned. No two free blocks are ever neighbours.

#include "near_heap.h"

#include <string.h>

namespace {

constexpr uint16_t used_bit = 1;
constexpr uintptr_t alignment = 4;
constexpr uint16_t header_bytes = 2;
constexpr uint16_t smallest_block = 4;
constexpr uint16_t largest_block = 0xFFFC;
constexpr size_t largest_payload = largest_block - header_bytes;

uint16_t* header(uint8_t* block) {
  return reinterpret_cast<uint16_t*>(block);
}
uint16_t block_size(uint8_t* block) {
  return static_cast<uint16_t>(*header(block) & ~used_bit);
}
bool is_used(uint8_t* block) {
  return (*header(block) & used_bit) != 0;
}
void set_block(uint8_t* block, uint16_t size, bool used) {
  *header(block) = static_cast<uint16_t>(used ? size | used_bit : size);
}
uint8_t* payload(uint8_t* block) {
  return block + header_bytes;
}

bool is_free_block(const near_heap* heap, uint8_t* block) {
  return block != heap->end && !is_used(block);
}

// The block size that holds bytes, or 0 when no block can.
uint16_t block_size_for(size_t bytes) {
  if (bytes > largest_payload) return 0;
  return static_cast<uint16_t>((bytes + header_bytes + alignment - 1) & ~(alignment - 1));
}

// Marks the block used at needed bytes and leaves the rest of it, when a block fits there, as a
// free block. Pre: the block is at least needed bytes, and the block after it is not free.
void take_block(uint8_t* block, uint16_t needed) {
  const uint16_t size = block_size(block);
  if (size - needed < smallest_block) {
    set_block(block, size, true);
    return;
  }
  set_block(block, needed, true);
  set_block(block + needed, static_cast<uint16_t>(size - needed), false);
}

// Joins the block after this one to it when that one is free.
void absorb_free_next(const near_heap* heap, uint8_t* block) {
  uint8_t* next = block + block_size(block);
  if (!is_free_block(heap, next)) return;
  set_block(block, static_cast<uint16_t>(block_size(block) + block_size(next)), is_used(block));
}

// The used block whose payload is at address, and the block before it (null for the first);
// null when the heap holds no such block.
uint8_t* find_used_block(const near_heap* heap, void* address, uint8_t** previous) {
  *previous = nullptr;
  for (uint8_t* block = heap->first; block != heap->end; block += block_size(block)) {
    if (payload(block) == address) return is_used(block) ? block : nullptr;
    *previous = block;
  }
  return nullptr;
}

}  // namespace

void near_heap_start(near_heap* heap, void* begin, void* end) {
  const uintptr_t low = reinterpret_cast<uintptr_t>(begin);
  const uintptr_t high = reinterpret_cast<uintptr_t>(end);
  // The first header at 2 below a multiple of 4; the end at the same remainder.
  const uintptr_t first = ((low + header_bytes + alignment - 1) & ~(alignment - 1)) - header_bytes;
  uintptr_t size = high > first ? (high - first) & ~(alignment - 1) : 0;
  if (size > largest_block) size = largest_block;
  heap->first = static_cast<uint8_t*>(begin) + (first - low);
  heap->end = heap->first + size;
  if (size >= smallest_block)
    set_block(heap->first, static_cast<uint16_t>(size), false);
  else
    heap->end = heap->first;
}

void* near_heap_allocate(near_heap* heap, size_t bytes) {
  const uint16_t needed = block_size_for(bytes);
  if (needed == 0) return nullptr;
  for (uint8_t* block = heap->first; block != heap->end; block += block_size(block)) {
    if (is_used(block) || block_size(block) < needed) continue;
    take_block(block, needed);
    return payload(block);
  }
  return nullptr;
}

void* near_heap_resize(near_heap* heap, void* address, size_t bytes) {
  if (address == nullptr) return near_heap_allocate(heap, bytes);
  const uint16_t needed = block_size_for(bytes);
  uint8_t* previous;
  uint8_t* block = find_used_block(heap, address, &previous);
  if (needed == 0 || block == nullptr) return nullptr;

  const uint16_t size = block_size(block);
  uint8_t* next = block + size;
  const uint16_t free_after = is_free_block(heap, next) ? block_size(next) : 0;
  if (size + free_after >= needed) {
    absorb_free_next(heap, block);
    take_block(block, needed);
    return address;
  }
  // Sliding down into a free block before it fills the gap instead of leaving one.
  if (previous != nullptr && !is_used(previous) &&
      block_size(previous) + size + free_after >= needed) {
    absorb_free_next(heap, block);
    set_block(previous, static_cast<uint16_t>(block_size(previous) + block_size(block)), true);
    memmove(payload(previous), address, size - header_bytes);
    take_block(previous, needed);
    return payload(previous);
  }
  void* moved = near_heap_allocate(heap, bytes);
  if (moved == nullptr) return nullptr;
  memcpy(moved, address, size - header_bytes);
  near_heap_release(heap, address);
  return moved;
}

void near_heap_release(near_heap* heap, void* address) {
  uint8_t* previous;
  uint8_t* block = find_used_block(heap, address, &previous);
  if (block == nullptr) return;
  set_block(block, block_size(block), false);
  absorb_free_next(heap, block);
  if (previous != nullptr && !is_used(previous)) absorb_free_next(heap, previous);
}
