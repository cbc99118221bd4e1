#pragma once
// The in-memory console backend for tests: a scripted key queue, and the console's cells read
// straight from console_cells(). When the script runs out, every further key wait gets the
// fallback key (ESC unless set) and the exhaustion is recorded, so a modal loop cannot hang.

#include <stdint.h>

// Resets the console, installs this backend, empties the key queue and the counters.
void memory_console_install();
void memory_console_push_key(int key_code);  // a read_key code: 1-255, or 256 + scan code
void memory_console_set_fallback_key(int key_code);
int memory_console_keys_left();
bool memory_console_exhausted();  // a key was asked for after the script ran out
int memory_console_bell_count();
