// The table of the handles' state, by handle number.

#include "dos_handle_state.h"

#include <errno.h>
#include <unistd.h>

namespace {

// The programs hold a few handles at a time, all of them low numbers.
constexpr uint16_t kept_handles = 64;

struct handle_state {
  bool regular_file;
  // While this is true, position stands in for the descriptor's own offset; while false, position
  // means nothing.
  bool pending;
  off_t position;
};

handle_state handles[kept_handles];

handle_state* state_of(uint16_t handle) {
  // Handle 63 has the last slot; 64 and up give null, which the queries below answer with false.
  return handle < kept_handles ? &handles[handle] : nullptr;
}

}  // namespace

void handle_opened(uint16_t handle, bool regular_file) {
  // The system reuses descriptor numbers, so the whole slot is overwritten: a position left
  // pending by an earlier file must not reach this one.
  if (handle_state* state = state_of(handle)) *state = {regular_file, false, 0};
}

void handle_closed(uint16_t handle) {
  if (handle_state* state = state_of(handle)) *state = {false, false, 0};
}

bool handle_is_regular_file(uint16_t handle) {
  const handle_state* state = state_of(handle);
  return state && state->regular_file;
}

bool handle_pending_position(uint16_t handle, off_t* position) {
  const handle_state* state = state_of(handle);
  if (!state || !state->pending) return false;
  *position = state->position;
  return true;
}

void handle_set_pending_position(uint16_t handle, off_t position) {
  if (handle_state* state = state_of(handle)) {
    state->pending = true;
    state->position = position;
  }
}

int handle_apply_pending_position(uint16_t handle) {
  handle_state* state = state_of(handle);
  if (!state || !state->pending) return 0;
  if (lseek(handle, state->position, SEEK_SET) < 0) return errno;
  // Cleared only once lseek has succeeded: after a failure the position stays pending, and a
  // repeated attempt seeks to it again.
  state->pending = false;
  return 0;
}
