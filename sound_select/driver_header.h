#pragma once
// The header of a digitized driver program, read through a text-mode stream: the signature in
// bytes 3 to 8 and the description in bytes 12 to 51. Carriage returns are dropped and a
// Ctrl-Z ends the text, so both ranges are counted in the filtered text from their offset.

#include "text_stream.h"

namespace sound_select {

// True when the six bytes from offset 3 are exactly "KARNEF" (case counts).
bool has_driver_signature(text_file* file);

// Fills field (41 bytes) with the description from offset 12: what the read delivers of its
// 40 bytes, zeros after that, and always a zero in byte 40.
void read_driver_description(text_file* file, char* field);

}  // namespace sound_select
