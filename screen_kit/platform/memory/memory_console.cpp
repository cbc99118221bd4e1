// The in-memory console backend: keys from a script, bells counted; the cells stay in the console.

#include "memory_console.h"

#include "console.h"
#include "console_backend.h"
#include "read_key.h"

namespace {

constexpr int queue_capacity = 4096;
int queue[queue_capacity];
int queue_head = 0, queue_tail = 0;
int fallback_key = key_escape;
bool exhausted = false;
int bells = 0;
memory_console_observer observer = nullptr;

// The cells stay in the console, where tests read them; an observer may keep each presentation.
void present_to_observer(const screen_cell* cells, int cursor_column, int cursor_row,
                         int cursor_type) {
  if (observer) observer(cells, cursor_column, cursor_row, cursor_type);
}
void count_bell() {
  ++bells;
}

int next_scripted_key() {
  if (queue_head == queue_tail) {
    exhausted = true;
    return fallback_key;
  }
  return queue[queue_head++];
}

constexpr console_backend memory_backend = {present_to_observer, next_scripted_key, count_bell};

}  // namespace

void memory_console_install() {
  console_reset();
  console_set_backend(&memory_backend);
  queue_head = queue_tail = 0;
  fallback_key = key_escape;
  exhausted = false;
  bells = 0;
  observer = nullptr;
}

void memory_console_push_key(int key_code) {
  if (queue_tail < queue_capacity) queue[queue_tail++] = key_code;
}

void memory_console_set_fallback_key(int key_code) {
  fallback_key = key_code;
}
int memory_console_keys_left() {
  return queue_tail - queue_head;
}
bool memory_console_exhausted() {
  return exhausted;
}
int memory_console_bell_count() {
  return bells;
}
void memory_console_set_observer(memory_console_observer new_observer) {
  observer = new_observer;
}
