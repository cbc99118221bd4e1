#pragma once
// Test support for screens: cells read as words, expected frames and panels, whole-screen
// comparison that lists the cells that differ, and key scripts on the in-memory backend with the
// screen kept at every key wait.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console.h"
#include "memory_console.h"

namespace screen_test {

using screen = std::vector<screen_cell>;

inline screen current_screen() {
  return screen(console_cells(), console_cells() + screen_cell_count);
}

inline screen_cell& cell_at(screen& s, int column, int row) {
  return s[(row - 1) * screen_columns + (column - 1)];
}
inline screen_cell cell_at(const screen& s, int column, int row) {
  return s[(row - 1) * screen_columns + (column - 1)];
}
inline screen_cell screen_cell_at(int column, int row) {  // the console's own cell
  return console_cells()[(row - 1) * screen_columns + (column - 1)];
}

inline std::string describe(screen_cell cell) {
  std::ostringstream out;
  if (cell.character >= 32 && cell.character < 127)
    out << "'" << char(cell.character) << "'";
  else
    out << "char " << int(cell.character);
  out << " attr " << int(cell.attribute);
  return out.str();
}

// The characters of a screen row from column to column + length - 1, as text.
inline std::string row_text(const screen& s, int row, int column = 1, int length = screen_columns) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    text += char(cell_at(s, c, row).character);
  return text;
}

inline void put_text(screen& s, int column, int row, const std::string& text, uint8_t attribute) {
  for (char c : text)
    cell_at(s, column++, row) = {static_cast<uint8_t>(c), attribute};
}

inline void set_attribute(screen& s, int left, int right, int row, uint8_t attribute) {
  for (int column = left; column <= right; ++column)
    cell_at(s, column, row).attribute = attribute;
}

// The line-drawing characters of a frame, corners first.
struct frame_pieces {
  uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
inline constexpr frame_pieces single_line = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
inline constexpr frame_pieces double_line = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

// The edge cells of a frame at least 2 by 2, in attribute; the cells inside are left as they are.
inline void put_frame(screen& s, int left, int top, int right, int bottom, uint8_t attribute,
                      const frame_pieces& pieces) {
  for (int column = left + 1; column < right; ++column) {
    cell_at(s, column, top) = {pieces.horizontal, attribute};
    cell_at(s, column, bottom) = {pieces.horizontal, attribute};
  }
  for (int row = top + 1; row < bottom; ++row) {
    cell_at(s, left, row) = {pieces.vertical, attribute};
    cell_at(s, right, row) = {pieces.vertical, attribute};
  }
  cell_at(s, left, top) = {pieces.top_left, attribute};
  cell_at(s, right, top) = {pieces.top_right, attribute};
  cell_at(s, left, bottom) = {pieces.bottom_left, attribute};
  cell_at(s, right, bottom) = {pieces.bottom_right, attribute};
}

// A whole panel: blanks in attribute inside, the frame around them.
inline void put_panel(screen& s, int left, int top, int right, int bottom, uint8_t attribute,
                      const frame_pieces& pieces) {
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column)
      cell_at(s, column, row) = {' ', attribute};
  put_frame(s, left, top, right, bottom, attribute, pieces);
}

// Every cell different from its neighbours, so a cell written by mistake shows.
inline screen patterned_screen() {
  screen s(screen_cell_count);
  for (int row = 1; row <= screen_rows; ++row)
    for (int column = 1; column <= screen_columns; ++column)
      cell_at(s, column, row) = {static_cast<uint8_t>('!' + (row * 7 + column * 3) % 90),
                                 static_cast<uint8_t>(0x12 + (row + column) % 0x2C)};
  return s;
}

inline void put_screen(const screen& s) {
  puttext(1, 1, screen_columns, screen_rows, s.data());
}

// A run of cells of one attribute on the console's screen, e.g. a caption or an indicator.
inline ::testing::AssertionResult shows(int column, int row, const std::string& text,
                                        uint8_t attribute) {
  std::ostringstream out;
  for (size_t i = 0; i < text.size(); ++i) {
    const screen_cell got = screen_cell_at(column + int(i), row);
    if (got.character != uint8_t(text[i]) || got.attribute != attribute)
      out << "\n  column " << column + int(i) << " row " << row << ": expected "
          << describe({uint8_t(text[i]), attribute}) << ", got " << describe(got);
  }
  if (out.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << out.str();
}

// Cell by cell; lists the first differences as column, row, expected and actual.
inline ::testing::AssertionResult same_screen(const screen& expected, const screen& actual) {
  if (actual.size() != expected.size() || expected.size() != size_t(screen_cell_count))
    return ::testing::AssertionFailure() << "not a whole screen";
  std::ostringstream out;
  int differences = 0;
  for (int i = 0; i < screen_cell_count; ++i) {
    const screen_cell e = expected[i], a = actual[i];
    if (e.character == a.character && e.attribute == a.attribute) continue;
    if (++differences <= 16)
      out << "\n  column " << i % screen_columns + 1 << " row " << i / screen_columns + 1
          << ": expected " << describe(e) << ", got " << describe(a);
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " cells differ:" << out.str();
}

inline std::string describe(const text_info& t) {
  std::ostringstream out;
  out << "window " << int(t.winleft) << "," << int(t.wintop) << " to " << int(t.winright) << ","
      << int(t.winbottom) << ", attribute " << int(t.attribute) << ", cursor " << int(t.curx) << ","
      << int(t.cury);
  return out.str();
}

inline ::testing::AssertionResult same_state(const text_info& expected, const text_info& actual) {
  if (expected.winleft == actual.winleft && expected.wintop == actual.wintop &&
      expected.winright == actual.winright && expected.winbottom == actual.winbottom &&
      expected.attribute == actual.attribute && expected.curx == actual.curx &&
      expected.cury == actual.cury)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected " << describe(expected) << ", got " << describe(actual);
}

inline text_info console_state() {
  text_info info;
  gettextinfo(&info);
  return info;
}

// Where a presentation put the cursor: screen coordinates from 1, and its cursor_type.
struct placed_cursor {
  int column, row, type;
  bool operator==(const placed_cursor& other) const {
    return column == other.column && row == other.row && type == other.type;
  }
};

inline std::ostream& operator<<(std::ostream& out, const placed_cursor& c) {
  return out << "column " << c.column << ", row " << c.row << ", type " << c.type;
}

// Key scripts on the in-memory backend, with every screen the console presented kept. When the
// script runs out the backend serves ESC (ending any menu) and records it, so a test can fail on
// it (script_ran_out).
struct scripted_keys {
  std::vector<screen> seen;                // the screen at each key wait, before that key
  std::vector<placed_cursor> cursors;      // where the cursor was placed (or rests) then
  std::vector<placed_cursor> own_cursors;  // the console's own cursor then (screen coordinates)
  // Runs after each presentation was kept, e.g. to disturb cells the program must write again
  // before its next key wait.
  std::function<void()> at_key_wait;
};

inline scripted_keys& script() {
  static scripted_keys state;
  return state;
}

inline void keep_screen(const screen_cell* cells, int cursor_column, int cursor_row,
                        int cursor_type) {
  script().seen.emplace_back(cells, cells + screen_cell_count);
  script().cursors.push_back({cursor_column, cursor_row, cursor_type});
  script().own_cursors.push_back(
      {console_cursor_column(), console_cursor_row(), console_cursor_type()});
  if (script().at_key_wait) script().at_key_wait();
}

// Resets the console and installs the in-memory backend with keys (read_key codes).
inline void install_script(const std::vector<int>& keys) {
  memory_console_install();
  script() = scripted_keys{};
  for (int key : keys)
    memory_console_push_key(key);
  memory_console_set_observer(keep_screen);
}

// A key was asked for after the script ended.
inline bool script_ran_out() {
  return memory_console_exhausted();
}

// One run of a program's flow with a key script: its status, the screen at each key wait and
// whether it asked for more keys than the script had.
struct scripted_run {
  int status;
  std::vector<screen> seen;
  bool ran_out;
  std::vector<placed_cursor> cursors;  // at each presentation, as seen
};

template <typename Program>
scripted_run run_scripted(const std::vector<int>& keys, Program program) {
  install_script(keys);
  const int status = program();
  return {status, script().seen, script_ran_out(), script().cursors};
}

}  // namespace screen_test
