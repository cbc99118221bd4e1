// The console's one- or two-step key reading as a single key code.

#include "read_key.h"

#include "console.h"

uint16_t read_key() {
  const int key = getch();
  if (key != 0) return static_cast<uint16_t>(key);
  // An extended key: getch gave 0 and now gives the scan code.
  return static_cast<uint16_t>(key_extended + getch());
}
