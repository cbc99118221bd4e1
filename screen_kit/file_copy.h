#pragma once
// Copies files byte for byte with their date and time, through DOS handles.

#include <stdint.h>

#include "dos_services.h"

// The copy goes through one far buffer of this size, a chunk at a time.
constexpr uint16_t copy_buffer_size = 0xFE00;  // 65,024 bytes = 127 * 512

// Copies every file matching pattern (wildcards in its final component) to destination, in the
// order the directory search delivers them; a failed copy does not stop the later ones.
// Returns 0 when something matched and every match was copied whole, -1 otherwise.
int copy_files(const char* pattern, const char* destination);
// 0 when destination is a complete copy of source, -1 otherwise.
int copy_file(const char* source, const char* destination);
