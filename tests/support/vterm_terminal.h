#pragma once
// libvterm (the terminal emulator inside several editors) as a terminal for the tests: bytes
// go in as a program sends them, cells come out with their character and colours. Where the
// library was not there at build time, available() is false and the tests that need it skip:
//
//   if (!vterm_test::available()) GTEST_SKIP() << vterm_test::missing_message;
//   vterm_test::terminal terminal(25, 80, true);
//   terminal.feed(bytes);
//   const vterm_test::cell shown = terminal.at(0, 0);  // row, column from 0

#include <stdint.h>

#include <memory>
#include <string>

namespace vterm_test {

bool available();
inline constexpr const char* missing_message =
    "libvterm is not installed (libvterm-dev: scripts/install-deps.sh test)";

struct cell {
  uint32_t glyph;              // the code point shown; an erased cell shows ' '
  int foreground, background;  // colour numbers 0-255; -1: the terminal's default
  bool bold, blink, reverse;
};

class terminal {
 public:
  // utf8: the terminal decodes UTF-8 (a UTF-8 locale); otherwise bytes are characters.
  terminal(int rows, int columns, bool utf8);
  ~terminal();
  terminal(const terminal&) = delete;
  terminal& operator=(const terminal&) = delete;

  void feed(const std::string& bytes);
  cell at(int row, int column) const;
  int cursor_row() const;  // from 0
  int cursor_column() const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  struct state;
  std::unique_ptr<state> state_;
  int rows_, columns_;
};

// The code point the DEC line-drawing set shows for byte (its letters 0x5F-0x7E: 'q' a
// horizontal line, 'l' a top-left corner...), byte itself for any other.
uint32_t dec_line_drawing(char byte);

}  // namespace vterm_test
