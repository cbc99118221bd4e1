// Insertion sort by exchanges of neighbours: the least code for a stable sort in place, and
// records of any size are moved a byte at a time without a buffer.

#include "record_sort.h"

#include <stdint.h>

namespace {

void exchange_bytes(uint8_t* a, uint8_t* b, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const uint8_t held = a[i];
    a[i] = b[i];
    b[i] = held;
  }
}

}  // namespace

void sort_records(void* base, size_t count, size_t size, record_compare compare) {
  uint8_t* records = static_cast<uint8_t*>(base);
  for (size_t sorted = 1; sorted < count; ++sorted) {
    // Moves the next record down past every record that sorts after it.
    for (uint8_t* record = records + sorted * size; record != records; record -= size) {
      uint8_t* before = record - size;
      if (compare(before, record) <= 0) break;
      exchange_bytes(before, record, size);
    }
  }
}
