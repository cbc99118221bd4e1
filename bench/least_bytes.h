#pragma once
// The least bytes a terminal entry needs for a change of screen, as far as a small search over
// the entry's own strings finds them: joined SGR sequences, erasing characters, the rest of a
// line or of the screen, repeating a glyph, the cheapest cursor moves, clearing the screen in a
// chosen background, and moving a band of rows with a scrolling region or by deleting and
// inserting lines. The result is an upper bound on the true least; the benchmark replays it in
// a model terminal to check that it leaves the same screen.

#include <stdint.h>

#include <string>
#include <vector>

namespace least_bytes {

// The entry's strings (padding removed) and flags, read with the terminfo library.
struct entry {
  std::string cup, clear, sgr0, el, ed, ech, rep, csr, ind, ri, indn, rin, dl1, il1, dl, il;
  std::string cuf1, cub1, cuu1, cud1, cuf, cub, cuu, cud, hpa, vpa;
  std::string civis, cnorm, smam, rmam, setaf, setab, bold, blink, rev, op, smpch, rmpch;
  bool bce = false, am = false, xenl = false;
  int colours = 0;
};
// False when the terminal type has no entry.
bool load_entry(const char* terminal_type, entry* out);
// The capability with its parameters filled in (padding removed); empty when it is.
std::string format_capability(const std::string& capability, int first, int second = 0);

// What a cell shows: its character and its attributes, as the model terminal reports them.
struct cell {
  uint32_t glyph = ' ';
  int foreground = -1, background = -1;  // colour numbers; -1 the terminal's default
  bool bold = false, blink = false, reverse = false;
};

// The terminal as a change starts or ends.
struct terminal_state {
  int rows = 0, columns = 0;
  std::vector<cell> cells;  // rows * columns
  bool cells_known = true;  // false: anything may show (the first paint)
  int cursor_row = 0, cursor_column = 0;
  bool cursor_known = true;
  bool cursor_visible = true;
  cell pen;
  bool pen_known = true;
  bool pc_charset = false;  // the Linux console's PC set is selected
  bool autowrap = true;
  bool region_full = true;  // no scrolling region is set
};

struct options {
  bool utf8 = true;                 // glyphs as UTF-8; otherwise code page 437 bytes in the PC set
  bool default_pen_at_end = false;  // the change ends in the terminal's own colours, set left
};

// Bytes that turn from into to (its cells, cursor place and visibility; with the option, the
// default pen). Empty with *found false when the search finds no way.
std::string least(const entry& e, const terminal_state& from, const terminal_state& to,
                  const options& how, bool* found);

// Whether two cells look the same: blanks by their background only.
bool same_look(const cell& a, const cell& b);

}  // namespace least_bytes
