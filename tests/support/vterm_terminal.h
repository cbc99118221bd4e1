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

// What the Linux console does with the PC set, in front of a terminal that does not have it:
// from SGR 11 to SGR 10, SI or SO, each byte that the console shows as a glyph there becomes
// the UTF-8 of its code page 437 glyph; the bytes the console still acts on (NUL, BS, LF, FF,
// CR, SO, SI, ESC) pass as they are, and 0x9B becomes ESC [. Escape sequences pass whole; CAN
// and SUB end one cut short, and show as glyphs outside one (the console does not act on them
// in the set).
class pc_charset_filter {
 public:
  std::string pass(const std::string& bytes);
  bool on() const { return on_; }

 private:
  void end_sequence(char final_byte);
  enum { text, escape, control, designation } state_ = text;
  std::string parameters_;
  bool on_ = false;
};

class terminal {
 public:
  // utf8: the terminal decodes UTF-8 (a UTF-8 locale); otherwise bytes are characters.
  // pc_charset: the terminal also has the Linux console's PC character set (SGR 11), which
  // libvterm lacks: in it, bytes go in as their code page 437 glyphs (see pc_charset_filter).
  terminal(int rows, int columns, bool utf8, bool pc_charset = false);
  ~terminal();
  terminal(const terminal&) = delete;
  terminal& operator=(const terminal&) = delete;

  void feed(const std::string& bytes);
  cell at(int row, int column) const;
  int cursor_row() const;  // from 0
  int cursor_column() const;
  bool cursor_visible() const;
  // The attributes the next glyph gets (glyph unused), and whether the PC set is selected.
  cell pen() const;
  bool pc_charset_on() const { return pc_charset_ && pc_charset_->on(); }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  struct state;
  std::unique_ptr<state> state_;
  int rows_, columns_;
  std::unique_ptr<pc_charset_filter> pc_charset_;
};

// The code point the DEC line-drawing set shows for byte (its letters 0x5F-0x7E: 'q' a
// horizontal line, 'l' a top-left corner...), byte itself for any other.
uint32_t dec_line_drawing(char byte);

}  // namespace vterm_test
