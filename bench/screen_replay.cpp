// Screens from libvterm, through the test terminal of tests/support.

#include "screen_replay.h"

#include "vterm_terminal.h"

namespace screen_replay {

namespace {

least_bytes::cell cell_of(const vterm_test::cell& shown) {
  least_bytes::cell out;
  out.glyph = shown.glyph;
  out.foreground = shown.foreground;
  out.background = shown.background;
  out.bold = shown.bold;
  out.blink = shown.blink;
  out.reverse = shown.reverse;
  return out;
}

// Coloured letters on every cell, the cursor in the middle and shown.
std::string noise(const model& m) {
  // The letters run on from row to row by wrapping at the right edge. They stop one short of the
  // last cell, 1919 of them on 24 rows of 80, so the fill never leaves a wrap pending in the
  // bottom right corner.
  std::string out = "\x1b[1;31;42m\x1b[?25h";
  for (int i = 0; i < m.rows * m.columns - 1; ++i)
    out += static_cast<char>('a' + i % 26);
  return out + "\x1b[12;40H";
}

least_bytes::terminal_state read_state(const model& m, const vterm_test::terminal& t,
                                       const std::string& bytes) {
  least_bytes::terminal_state s;
  s.rows = m.rows;
  s.columns = m.columns;
  // Row by row, so the cell at r, c is at index r * columns + c; same_screen turns an index back
  // into a place the same way.
  for (int r = 0; r < m.rows; ++r)
    for (int c = 0; c < m.columns; ++c)
      s.cells.push_back(cell_of(t.at(r, c)));
  s.cursor_row = t.cursor_row();
  s.cursor_column = t.cursor_column();
  s.cursor_visible = t.cursor_visible();
  s.pen = cell_of(t.pen());
  s.pc_charset = t.pc_charset_on();
  // The wrap mode is worked out from the bytes, where the later of the two strings wins: rmam at
  // 10 and smam at 50 give true, rmam alone false, neither true. An empty string is kept out of
  // the search because rfind would find it at the very end.
  const size_t off = m.rmam.empty() ? std::string::npos : bytes.rfind(m.rmam);
  const size_t on = m.smam.empty() ? std::string::npos : bytes.rfind(m.smam);
  s.autowrap = off == std::string::npos || (on != std::string::npos && on > off);
  return s;
}

}  // namespace

least_bytes::terminal_state state_after(const model& m, const std::string& bytes) {
  vterm_test::terminal t(m.rows, m.columns, m.utf8, !m.utf8);
  t.feed(bytes);
  return read_state(m, t, bytes);
}

bool same_screen(const model& m, const std::string& before, const std::string& program,
                 const std::string& replacement, bool default_pen, std::string* why) {
  // The wanted screen starts from a reset terminal even when before is empty, while the
  // replacement then starts from the noise. A cell that it leaves untouched shows up as a
  // difference.
  const least_bytes::terminal_state wanted = state_after(m, before + program);
  vterm_test::terminal t(m.rows, m.columns, m.utf8, !m.utf8);
  t.feed(before.empty() ? noise(m) : before);
  t.feed(replacement);
  const least_bytes::terminal_state got = read_state(m, t, before + replacement);
  // The first difference ends the check, with places counted from 1: index 85 at 80 columns is
  // "cell 2,6".
  for (int i = 0; i < m.rows * m.columns; ++i)
    if (!least_bytes::same_look(got.cells[i], wanted.cells[i])) {
      *why = "cell " + std::to_string(i / m.columns + 1) + "," + std::to_string(i % m.columns + 1);
      return false;
    }
  if (got.cursor_row != wanted.cursor_row || got.cursor_column != wanted.cursor_column) {
    *why = "cursor";
    return false;
  }
  if (got.cursor_visible != wanted.cursor_visible) {
    *why = "cursor visibility";
    return false;
  }
  // A default cell stands for the terminal's own colours, -1 and no attributes. Only the
  // replacement's pen is held to it; the program's pen is not compared.
  const least_bytes::cell plain;
  if (default_pen &&
      (got.pen.foreground != plain.foreground || got.pen.background != plain.background ||
       got.pen.bold || got.pen.blink || got.pen.reverse || got.pc_charset)) {
    *why = "colours";
    return false;
  }
  return true;
}

}  // namespace screen_replay
