#pragma once
// What the services keep of each open handle, so that a scan costs the system few calls: whether
// it is a regular file, and for one, the position that a seek set and that is not yet the
// descriptor's own. The next read takes it with pread, so a seek followed by a read is one call;
// anything else that depends on the descriptor's position (a write, a cut, another kind of seek)
// first makes it the descriptor's. Handles past the table's size keep nothing and are used
// plainly.

#include <stdint.h>
#include <sys/types.h>

// A handle that was just opened or created, and what it is.
void handle_opened(uint16_t handle, bool regular_file);
void handle_closed(uint16_t handle);
bool handle_is_regular_file(uint16_t handle);

// The position a seek set and the descriptor does not have yet; false when there is none.
bool handle_pending_position(uint16_t handle, off_t* position);
// Pre: handle_is_regular_file(handle).
void handle_set_pending_position(uint16_t handle, off_t position);
// Gives the descriptor the pending position, if there is one. 0 or the errno.
int handle_apply_pending_position(uint16_t handle);
