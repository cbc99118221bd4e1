#pragma once
// One screen of a recorded run, in the layout the DOS key feeder writes from video memory: the
// 4,000 bytes of the text screen (character, attribute, row by row), then the cursor's column
// and row (0-based) and its start and end scan lines as int 10h AH=01h takes them (CH, CL).

#include <filesystem>
#include <string>

#include "screen_cell.h"

constexpr size_t screen_file_size = screen_cell_count * 2 + 4;

// cursor_column and cursor_row are the console's screen coordinates (1-based); cursor_type is
// the console's cursor type (console.h).
std::string screen_file_bytes(const screen_cell* cells, int cursor_column, int cursor_row,
                              int cursor_type);

// The name of screen number index in a run's screens directory: 000.scr, 001.scr, ...
std::string screen_file_name(int index);

// Writes bytes as the whole of file; false when that failed.
bool write_whole_file(const std::filesystem::path& file, const std::string& bytes);
