// The console's key as a single key code.

#include "read_key.h"

#include "console.h"

uint16_t read_key() {
  return static_cast<uint16_t>(console_next_key());
}
