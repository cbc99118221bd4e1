#pragma once
// Copies files byte for byte with their date and time, through DOS handles.

#include <stdint.h>

#include "dos_services.h"

// Copy state of the one copy in progress (valid inside copy_file).
extern uint16_t copy_source;
extern uint16_t copy_target;
extern far_ptr copy_buffer;

constexpr uint16_t copy_buffer_size = 0xFE00;  // 65,024 bytes = 127 * 512

// Copies every file matching pattern (wildcards in its final component) to destination, in the
// order the directory search delivers them; a failed copy does not stop the later ones.
// Returns 0 when something matched and every match was copied whole, -1 otherwise.
int copy_files(const char* pattern, const char* destination);
// 0 when destination is a complete copy of source, -1 otherwise.
int copy_file(const char* source, const char* destination);
void end_copy();
// Bytes read (0 at end of file) or -1; bytes written (== count) or -1, also for a short write.
// On failure both last_errno and last_doserrno hold the DOS error code, or -1 after a short write.
int32_t far_read(uint16_t handle, far_ptr buffer, uint16_t count);
int32_t far_write(uint16_t handle, far_ptr buffer, uint16_t count);
