// The screen file: cells as video memory holds them, then the cursor as the BIOS knows it.

#include "screen_file.h"

#include <stdio.h>

#include <fstream>

#include "console.h"

namespace {

struct scan_lines {
  uint8_t start, end;
};

// The shapes the DOS console gives each cursor type (CH bit 5 set: no cursor).
scan_lines cursor_scan_lines(int cursor_type) {
  switch (cursor_type) {
    case no_cursor:
      return {0x20, 0x00};
    case solid_cursor:
      return {0x00, 0x07};
    default:
      return {0x06, 0x07};
  }
}

}  // namespace

std::string screen_file_bytes(const screen_cell* cells, int cursor_column, int cursor_row,
                              int cursor_type) {
  std::string bytes;
  bytes.reserve(screen_file_size);
  for (int i = 0; i < screen_cell_count; ++i) {
    bytes += char(cells[i].character);
    bytes += char(cells[i].attribute);
  }
  const scan_lines shape = cursor_scan_lines(cursor_type);
  bytes += char(cursor_column - 1);
  bytes += char(cursor_row - 1);
  bytes += char(shape.start);
  bytes += char(shape.end);
  return bytes;
}

std::string screen_file_name(int index) {
  char name[16];
  snprintf(name, sizeof name, "%03d.scr", index);
  return name;
}

bool write_whole_file(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  return !out.fail();
}
