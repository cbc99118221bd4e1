// The byte functions. GCC turns a loop that copies or fills bytes into a call to memcpy or
// memset, which here would call itself: the build keeps the loops as they are written
// (RUNTIME_LOOP_OPTIONS in cmake/project_options.cmake).

#include <stdint.h>
#include <string.h>

void* memcpy(void* destination, const void* source, size_t count) {
  uint8_t* to = static_cast<uint8_t*>(destination);
  const uint8_t* from = static_cast<const uint8_t*>(source);
  while (count-- > 0)
    *to++ = *from++;
  return destination;
}

// Copies upwards when the destination is below the source, else downwards from the end, so an
// overlap is never overwritten before it is read.
void* memmove(void* destination, const void* source, size_t count) {
  uint8_t* to = static_cast<uint8_t*>(destination);
  const uint8_t* from = static_cast<const uint8_t*>(source);
  if (to < from) return memcpy(destination, source, count);
  while (count-- > 0)
    to[count] = from[count];
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  uint8_t* to = static_cast<uint8_t*>(destination);
  while (count-- > 0)
    *to++ = static_cast<uint8_t>(value);
  return destination;
}

int memcmp(const void* a, const void* b, size_t count) {
  const uint8_t* left = static_cast<const uint8_t*>(a);
  const uint8_t* right = static_cast<const uint8_t*>(b);
  for (; count > 0; --count, ++left, ++right) {
    if (*left != *right) return *left - *right;
  }
  return 0;
}
