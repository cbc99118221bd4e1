#pragma once
// The in-memory console backend for tests: a scripted key queue, and the console's cells read
// straight from console_cells(). When the script runs out, every further key wait gets the
// fallback key (ESC unless set) and the exhaustion is recorded, so a modal loop cannot hang.

#include <stdint.h>

#include "screen_cell.h"

// Resets the console, installs this backend, empties the key queue and the counters and takes
// the observer out.
void memory_console_install();
void memory_console_push_key(int key_code);  // a read_key code: 1-255, or 256 + scan code
void memory_console_set_fallback_key(int key_code);
int memory_console_keys_left();
bool memory_console_exhausted();  // a key was asked for after the script ran out
int memory_console_bell_count();

// Called each time the console presents its cells (before each key wait and when the program
// ends), so that a test can keep the screens a program showed; null, the default, for none.
using memory_console_observer = void (*)(const screen_cell* cells, int cursor_column,
                                         int cursor_row, int cursor_type);
void memory_console_set_observer(memory_console_observer observer);
