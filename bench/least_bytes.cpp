// The search for the least bytes of a change: a few ways to start (the screen as it is, cleared
// in one of the backgrounds it needs, a band of rows moved), then for each the cheapest way
// through the cells still to change, found by dynamic programming over (cell, pen): write a
// glyph in a pen that shows it, repeat it, erase a run of blanks, or move the cursor on.

#include "least_bytes.h"

#include <algorithm>
#include <map>

#include "cp437_unicode.h"

namespace least_bytes {

namespace {

std::string format(const std::string& capability, int first, int second = 0) {
  return format_capability(capability, first, second);
}

}  // namespace

namespace {

int visible_foreground(const cell& c) {
  const int foreground = c.foreground < 0 ? 1000 : c.foreground;
  const int background = c.background < 0 ? 1001 : c.background;
  return c.reverse ? background : foreground;
}

int visible_background(const cell& c) {
  const int foreground = c.foreground < 0 ? 1000 : c.foreground;
  const int background = c.background < 0 ? 1001 : c.background;
  return c.reverse ? foreground : background;
}

}  // namespace

bool same_look(const cell& a, const cell& b) {
  if (a.glyph == ' ' && b.glyph == ' ') return visible_background(a) == visible_background(b);
  return a.glyph == b.glyph && visible_foreground(a) == visible_foreground(b) &&
         visible_background(a) == visible_background(b) && a.bold == b.bold && a.blink == b.blink;
}

namespace {

constexpr int impossible = 1 << 28;

// --- pens and SGR ------------------------------------------------------------------------

struct pen {
  cell style;  // glyph unused
  bool pc = false;
};

bool same_pen(const pen& a, const pen& b) {
  return a.style.foreground == b.style.foreground && a.style.background == b.style.background &&
         a.style.bold == b.style.bold && a.style.blink == b.style.blink &&
         a.style.reverse == b.style.reverse && a.pc == b.pc;
}

// The parameters of a string of the form ESC [ parameters m; false for any other.
bool sgr_parameters(const std::string& text, std::string* parameters) {
  if (text.size() < 3 || text.compare(0, 2, "\x1b[") != 0 || text.back() != 'm') return false;
  *parameters = text.substr(2, text.size() - 3);
  return parameters->find_first_not_of("0123456789;") == std::string::npos;
}

// The SGR strings of an entry, as parameters to join where every one has the standard form.
struct sgr_table {
  bool joined = false;
  std::string reset;  // "" where the entry's reset is ESC [ m, else "0"
  std::string bold, blink, reverse, pc_on, pc_off, default_colours;
  std::string foreground[256], background[256];
};

sgr_table make_sgr_table(const entry& e) {
  sgr_table t;
  std::string reset;
  const size_t csi = e.sgr0.find("\x1b[");
  if (csi == std::string::npos) return t;
  const size_t end = e.sgr0.find('m', csi);
  if (end == std::string::npos || !sgr_parameters(e.sgr0.substr(csi, end - csi + 1), &reset))
    return t;
  t.reset = reset.empty() ? "" : "0";
  bool ok = true;
  const auto part = [&](const std::string& text, std::string* out) {
    if (!text.empty()) ok = sgr_parameters(text, out) && ok;
  };
  part(e.bold, &t.bold);
  part(e.blink, &t.blink);
  part(e.rev, &t.reverse);
  part(e.smpch, &t.pc_on);
  part(e.rmpch, &t.pc_off);
  part(e.op, &t.default_colours);
  for (int colour = 0; colour < std::min(e.colours, 256); ++colour) {
    part(format(e.setaf, colour), &t.foreground[colour]);
    part(format(e.setab, colour), &t.background[colour]);
  }
  t.joined = ok;
  return t;
}

std::string joined(const std::vector<std::string>& parameters) {
  if (parameters.empty()) return "";
  std::string out = "\x1b[";
  for (size_t i = 0; i < parameters.size(); ++i)
    out += (i ? ";" : "") + parameters[i];
  return out + "m";
}

// The parameters that turn on what `to` has and `base` lacks; false when one cannot be had.
bool add_on(const sgr_table& t, const cell& base, const cell& to, bool default_colours_sent,
            std::vector<std::string>* out) {
  const bool foreground =
      to.foreground >= 0 && (to.foreground != base.foreground || default_colours_sent);
  const bool background =
      to.background >= 0 && (to.background != base.background || default_colours_sent);
  const size_t given = out->size();
  if (to.bold && !base.bold) out->push_back(t.bold);
  if (to.blink && !base.blink) out->push_back(t.blink);
  if (to.reverse && !base.reverse) out->push_back(t.reverse);
  if (foreground) out->push_back(t.foreground[to.foreground]);
  if (background) out->push_back(t.background[to.background]);
  for (size_t i = given; i < out->size(); ++i)
    if ((*out)[i].empty()) return false;
  return true;
}

// Bytes from pen from (null: not known) to pen to, joined into one sequence.
std::string sgr_change(const sgr_table& t, const pen* from, const pen& to) {
  if (from && same_pen(*from, to)) return "";
  std::vector<std::string> best;
  bool have = false;
  const auto consider = [&](const std::vector<std::string>& candidate) {
    if (!have || joined(candidate).size() < joined(best).size()) best = candidate;
    have = true;
  };
  const bool pc_was = from ? from->pc : false;
  const auto charset = [&](std::vector<std::string>* p) {
    if (to.pc && !pc_was) p->push_back(t.pc_on);
    if (!to.pc && pc_was) p->push_back(t.pc_off);
  };
  if (from) {
    const cell& f = from->style;
    const bool drops = (f.bold && !to.style.bold) || (f.blink && !to.style.blink) ||
                       (f.reverse && !to.style.reverse);
    const bool to_default = (to.style.foreground < 0 && f.foreground >= 0) ||
                            (to.style.background < 0 && f.background >= 0);
    if (!drops && (!to_default || !t.default_colours.empty())) {
      std::vector<std::string> p;
      if (to_default) p.push_back(t.default_colours);
      if (add_on(t, f, to.style, to_default, &p)) {
        charset(&p);
        if (!p.empty()) consider(p);
      }
    }
  }
  std::vector<std::string> p = {t.reset};
  if (add_on(t, cell{}, to.style, false, &p)) {
    charset(&p);
    consider(p);
  }
  return have ? joined(best) : "";
}

// Where the entry's strings are not all of the joinable form: a reset, then each string.
std::string sgr_strings(const entry& e, const pen* from, const pen& to) {
  if (from && same_pen(*from, to)) return "";
  std::string out = e.sgr0;
  if (to.style.bold) out += e.bold;
  if (to.style.blink) out += e.blink;
  if (to.style.reverse) out += e.rev;
  if (to.style.foreground >= 0) out += format(e.setaf, to.style.foreground);
  if (to.style.background >= 0) out += format(e.setab, to.style.background);
  if (to.pc) out += e.smpch;
  return out;
}

// --- cursor moves ------------------------------------------------------------------------

struct cursor {
  int row = 0, column = 0;  // column == columns: past the last column, waiting to wrap
  bool known = true;
};

bool ansi_cup(const entry& e) {
  return e.cup == "\x1b[%i%p1%d;%p2%dH";
}

std::string absolute(const entry& e, int row, int column) {
  if (!ansi_cup(e)) return format(e.cup, row, column);
  if (column > 0) return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  return row == 0 ? "\x1b[H" : "\x1b[" + std::to_string(row + 1) + "H";
}

std::string times(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += text;
  return out;
}

void keep_shortest(std::string* best, const std::string& candidate, bool possible = true) {
  if (possible && candidate.size() < best->size()) *best = candidate;
}

std::string horizontal(const entry& e, int from, int to, bool waiting) {
  std::string best(64, 'x');
  if (from == to && !waiting) return "";
  if (to == 0) return "\r";
  keep_shortest(&best, "\r" + (to == 1 ? e.cuf1 : format(e.cuf, to)), !e.cuf.empty());
  keep_shortest(&best, format(e.hpa, to), !e.hpa.empty());
  if (waiting) return best;
  const int distance = std::abs(to - from);
  if (to > from) {
    keep_shortest(&best, e.cuf1, distance == 1 && !e.cuf1.empty());
    keep_shortest(&best, format(e.cuf, distance), !e.cuf.empty());
  } else {
    keep_shortest(&best, times(e.cub1, distance), distance <= 4 && !e.cub1.empty());
    keep_shortest(&best, format(e.cub, distance), !e.cub.empty());
  }
  return best;
}

std::string vertical(const entry& e, int from, int to) {
  std::string best(64, 'x');
  if (from == to) return "";
  const int distance = std::abs(to - from);
  if (to > from) {
    keep_shortest(&best, times(e.cud1, distance), distance <= 4 && !e.cud1.empty());
    keep_shortest(&best, format(e.cud, distance), !e.cud.empty());
  } else {
    keep_shortest(&best, times(e.cuu1, distance), distance <= 4 && !e.cuu1.empty());
    keep_shortest(&best, format(e.cuu, distance), !e.cuu.empty());
  }
  keep_shortest(&best, format(e.vpa, to), !e.vpa.empty());
  return best;
}

// The cheapest move; from a cursor waiting to wrap only what sets the column outright counts,
// and from a place not known (or after a wrap on a terminal that wraps at once) only cup.
std::string move(const entry& e, const cursor& from, int columns, int row, int column) {
  const bool waiting = from.column >= columns;
  if (from.known && !waiting && from.row == row && from.column == column) return "";
  std::string best = absolute(e, row, column);
  if (!from.known || !ansi_cup(e) || (waiting && !e.xenl)) return best;
  const std::string across = horizontal(e, waiting ? columns - 1 : from.column, column, waiting);
  const std::string down = vertical(e, from.row, row);
  keep_shortest(&best, waiting ? across + down : down + across);
  return best;
}

// --- the cells ---------------------------------------------------------------------------

struct glyph_bytes {
  std::string bytes;  // empty: cannot be sent
  bool needs_pc = false;
};

std::string utf8_of(uint32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// The code page 437 byte of each code point, for the PC set.
const std::map<uint32_t, uint8_t>& cp437_codes() {
  static const std::map<uint32_t, uint8_t> codes = [] {
    std::map<uint32_t, uint8_t> out;
    for (int code = 255; code >= 0; --code)
      out[cp437_to_unicode[code]] = static_cast<uint8_t>(code);
    return out;
  }();
  return codes;
}

glyph_bytes glyph_of(uint32_t code, bool utf8) {
  if (code >= 0x20 && code < 0x7F) return {std::string(1, static_cast<char>(code)), false};
  if (utf8) return {utf8_of(code), false};
  const auto found = cp437_codes().find(code);
  if (found == cp437_codes().end()) return {};
  const uint8_t byte = found->second;
  for (uint8_t control : {0x00, 0x08, 0x0A, 0x0C, 0x0D, 0x0E, 0x0F, 0x1B, 0x9B})
    if (byte == control) return {};
  return {std::string(1, static_cast<char>(byte)), true};
}

// One way to start: bytes already chosen, then what the terminal shows.
struct start {
  std::string bytes;
  std::vector<cell> cells;
  std::vector<bool> known;  // per cell
  cursor at;
  int pen_index;  // in the pen list; pens.size(): not known
  bool autowrap;
  int first_row = 0;        // where painting might best begin, besides the top: a row scrolled in
  bool region_set = false;  // a scrolling region from region_top to region_bottom is set
  int region_top = 0, region_bottom = 0;
};

struct search {
  const entry& e;
  const terminal_state& from;
  const terminal_state& to;
  const options& how;
  sgr_table sgr;
  std::vector<pen> pens;
  std::vector<std::vector<std::string>> changes;  // [from pen, pens.size() for unknown][to pen]
  std::vector<glyph_bytes> glyphs;                // per target cell
  std::vector<std::vector<int>> showing;          // per target cell: the pens that show it
  std::vector<int> same_run;      // per target cell: cells from it on in its row that look alike
  std::vector<bool> same_to_end;  // per target cell: every cell from it on looks alike
  int rows, columns;

  int pen_index(const pen& p) {
    for (size_t i = 0; i < pens.size(); ++i)
      if (same_pen(pens[i], p)) return static_cast<int>(i);
    pens.push_back(p);
    return static_cast<int>(pens.size()) - 1;
  }

  void prepare() {
    sgr = make_sgr_table(e);
    rows = to.rows;
    columns = to.columns;
    const bool pc = !how.utf8 && !e.smpch.empty();
    for (bool with_pc : {false, true}) {
      if (with_pc && !pc) continue;
      pen_index({cell{}, with_pc});
      pen_index({from.pen, with_pc});
      for (const cell& c : to.cells)
        pen_index({c, with_pc});
    }
    const size_t count = pens.size();
    changes.assign(count + 1, std::vector<std::string>(count));
    for (size_t a = 0; a <= count; ++a)
      for (size_t b = 0; b < count; ++b) {
        const pen* source = a < count ? &pens[a] : nullptr;
        changes[a][b] =
            sgr.joined ? sgr_change(sgr, source, pens[b]) : sgr_strings(e, source, pens[b]);
      }
    for (const cell& c : to.cells)
      glyphs.push_back(glyph_of(c.glyph, how.utf8));
    const int cells = rows * columns;
    showing.resize(static_cast<size_t>(cells));
    same_run.assign(static_cast<size_t>(cells), 1);
    same_to_end.assign(static_cast<size_t>(cells), true);
    for (int i = cells - 1; i >= 0; --i) {
      for (int k = 0; k < static_cast<int>(count); ++k)
        if (shows(k, i)) showing[i].push_back(k);
      const bool next_same = i + 1 < cells && same_look(to.cells[i], to.cells[i + 1]);
      if ((i + 1) % columns != 0 && next_same) same_run[i] = same_run[i + 1] + 1;
      same_to_end[i] = i + 1 == cells || (next_same && same_to_end[i + 1]);
    }
  }

  bool shows(int pen_number, int cell_index) const {
    cell drawn = pens[pen_number].style;
    drawn.glyph = to.cells[cell_index].glyph;
    if (glyphs[cell_index].needs_pc && !pens[pen_number].pc) return false;
    return same_look(drawn, to.cells[cell_index]);
  }

  // What an erase in the pen leaves: a blank in its background (the default one where the
  // terminal does not erase in colour), or nothing usable (a reversed pen).
  bool erase_cell(int pen_number, cell* out) const {
    const cell& style = pens[pen_number].style;
    if (style.reverse || (!e.bce && style.background >= 0)) return false;
    *out = cell{};
    out->background = style.background;
    return true;
  }

  struct link {
    int cost = impossible;
    int previous = -1;  // node, -1: the start
    std::string bytes;
  };

  // Nodes: (place, pen); place = row * (columns + 1) + column, column == columns: waiting.
  // The rows are gone through from first_row on, round to the one above it.
  int first_row = 0;
  int row_of(int order) const { return (order + first_row) % rows; }
  int order_of(int row) const { return (row - first_row + rows) % rows; }
  int place(int row, int column) const { return order_of(row) * (columns + 1) + column; }

  // A move that keeps to what a scrolling region set from top to bottom allows: relative
  // moves only between rows inside it (a line feed at its bottom would scroll it).
  std::string region_move(const cursor& at, int row, int column, const start& s) const {
    const bool inside = at.row >= s.region_top && at.row <= s.region_bottom &&
                        row >= s.region_top && row <= s.region_bottom;
    if (inside || (at.known && at.row == row)) return move(e, at, columns, row, column);
    return absolute(e, row, column);
  }

  std::string solve(const start& s, int* total) {
    const int npens = static_cast<int>(pens.size());
    // A state's pen number below npens: the region is full; from npens on, pen - npens with
    // the start's scrolling region still set.
    const int states = 2 * npens;
    const int places = rows * (columns + 1);
    std::vector<link> nodes(static_cast<size_t>(places) * static_cast<size_t>(states));
    link end;
    int end_from = -2;
    std::vector<int> next_needed(static_cast<size_t>(places) + 1, -1);
    const auto needed = [&](int r, int c) {
      const int i = r * columns + c;
      return !s.known[i] || !same_look(s.cells[i], to.cells[i]);
    };
    for (int p = places - 1; p >= 0; --p) {
      const int r = row_of(p / (columns + 1)), c = p % (columns + 1);
      next_needed[p] = (c < columns && needed(r, c)) ? p : next_needed[p + 1];
    }
    const auto cursor_at = [&](int p) {
      return cursor{row_of(p / (columns + 1)), p % (columns + 1), true};
    };
    const auto relax = [&](int node, int cost, int previous, const std::string& bytes) {
      link& l = nodes[static_cast<size_t>(node)];
      if (cost < l.cost) l = {cost, previous, bytes};
    };
    const std::string full_region = ansi_cup(e) ? "\x1b[r" : format(e.csr, 0, rows - 1);
    const cursor home = {0, 0, true};
    const auto finish = [&](const cursor& at, int state, int cost, int previous,
                            const std::string& before) {
      std::string bytes = before;
      const int pen_number = state % npens;
      if (how.default_pen_at_end) bytes += changes[pen_number][0];
      if (state >= npens)
        bytes += full_region + move(e, home, columns, to.cursor_row, to.cursor_column);
      else
        bytes += move(e, at, columns, to.cursor_row, to.cursor_column);
      if (cost + static_cast<int>(bytes.size()) < end.cost) {
        end = {cost + static_cast<int>(bytes.size()), previous, bytes};
        end_from = previous;
      }
    };
    // Moves on from a cursor at `at` to the next cell to change at or after place p; with the
    // region still set, also setting it back to the whole screen on the way.
    const auto go_on = [&](const cursor& at, int p, int state, int cost, int previous,
                           const std::string& before) {
      const int target = p < places ? next_needed[p] : -1;
      if (target < 0) {
        finish(at, state, cost, previous, before);
        return;
      }
      const cursor there = cursor_at(target);
      if (state < npens) {
        const std::string bytes = before + move(e, at, columns, there.row, there.column);
        relax(target * states + state, cost + static_cast<int>(bytes.size()), previous, bytes);
        return;
      }
      const std::string kept = before + region_move(at, there.row, there.column, s);
      relax(target * states + state, cost + static_cast<int>(kept.size()), previous, kept);
      const std::string reset =
          before + full_region + move(e, home, columns, there.row, there.column);
      relax(target * states + state - npens, cost + static_cast<int>(reset.size()), previous,
            reset);
    };
    const int start_pen = s.pen_index;
    const int region_offset = s.region_set ? npens : 0;
    for (int k = 0; k < npens; ++k) {
      if (start_pen < npens && k != start_pen) continue;
      const std::string pen_bytes = start_pen < npens ? "" : changes[npens][k];
      go_on(s.at, 0, k + region_offset, static_cast<int>(pen_bytes.size()), -1, pen_bytes);
      if (next_needed[0] < 0) break;
    }
    const bool wraps_at_once = s.autowrap && e.am && !e.xenl;
    for (int p = 0; p < places; ++p) {
      const int order = p / (columns + 1), r = row_of(order), c = p % (columns + 1);
      for (int state = 0; state < states; ++state) {
        const int node = p * states + state;
        const int cost = nodes[static_cast<size_t>(node)].cost;
        if (cost >= impossible) continue;
        const int k = state % npens, held = state - k;  // held: npens with the region set
        if (c == columns || !needed(r, c)) go_on(cursor_at(p), p, state, cost, node, "");
        int wr = r, wc = c;  // where a glyph written now lands
        if (c == columns) {
          if (!s.autowrap || !e.am || r + 1 >= rows || order_of(r + 1) != order + 1) continue;
          if (held) continue;  // the wrap might scroll the region
          wr = r + 1;
          wc = 0;
        }
        const int i = wr * columns + wc;
        const bool last_cell = wr == rows - 1 && wc == columns - 1;
        const int after_glyph = wc + 1 == columns ? place(wr, columns) : place(wr, wc + 1);
        for (int k2 : showing[i]) {
          if (glyphs[i].bytes.empty()) continue;
          if (last_cell && wraps_at_once) continue;
          const std::string bytes = changes[k][k2] + glyphs[i].bytes;
          relax(after_glyph * states + held + k2, cost + static_cast<int>(bytes.size()), node,
                bytes);
          // Repeats of the glyph just written, over cells that look the same.
          if (e.rep.empty() || glyphs[i].bytes.size() != 1 || glyphs[i].needs_pc) continue;
          int last = wc + same_run[i] - 1;
          if (wr == rows - 1 && last == columns - 1 && wraps_at_once) --last;
          if (last + 1 == columns - 1) --last;
          if (last <= wc) continue;
          const std::string repeated =
              changes[k][k2] +
              format(e.rep, static_cast<unsigned char>(glyphs[i].bytes[0]), last - wc + 1);
          const int landing = last + 1 == columns ? place(wr, columns) : place(wr, last + 1);
          relax(landing * states + held + k2, cost + static_cast<int>(repeated.size()), node,
                repeated);
        }
        if (c == columns) continue;
        // Erasing: a run of blanks in one background, the rest of the row or of the screen.
        for (int k2 = 0; k2 < npens; ++k2) {
          cell blank;
          if (!erase_cell(k2, &blank) || !same_look(blank, to.cells[i])) continue;
          const int run = same_run[i];
          const cursor here = cursor_at(p);
          const std::string change = changes[k][k2];
          if (!e.ech.empty())
            go_on(here, place(r, c + run), held + k2, cost, node, change + format(e.ech, run));
          if (wc + run == columns && !e.el.empty()) {
            go_on(here, place(r, columns), held + k2, cost, node, change + e.el);
            if (same_to_end[i] && !e.ed.empty() && first_row == 0)
              finish(here, held + k2, cost, node, change + e.ed);
          }
        }
      }
    }
    if (end.cost >= impossible) return "";
    *total = end.cost + static_cast<int>(s.bytes.size());
    std::vector<std::string> parts = {end.bytes};
    for (int node = end_from; node >= 0; node = nodes[static_cast<size_t>(node)].previous)
      parts.push_back(nodes[static_cast<size_t>(node)].bytes);
    std::string out = s.bytes;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part)
      out += *part;
    return out;
  }

  start as_it_is() const {
    start s;
    s.cells = from.cells;
    s.known.assign(from.cells.size(), from.cells_known);
    s.at = {from.cursor_row, from.cursor_column, from.cursor_known};
    // A cursor in the last column may be waiting to wrap: only what sets the column counts.
    if (s.at.column == columns - 1) s.at.column = columns;
    const pen now = {from.pen, from.pc_charset};
    s.pen_index = static_cast<int>(pens.size());
    if (from.pen_known)
      for (size_t k = 0; k < pens.size(); ++k)
        if (same_pen(pens[k], now)) s.pen_index = static_cast<int>(k);
    s.autowrap = from.autowrap;
    return s;
  }

  // Pens to clear or scroll in: the one in use, and one for each background the screen needs.
  std::vector<int> fill_pens(const start& s) const {
    std::vector<int> out;
    if (s.pen_index < static_cast<int>(pens.size())) out.push_back(s.pen_index);
    std::vector<int> backgrounds;
    for (size_t k = 0; k < pens.size(); ++k) {
      cell blank;
      if (!erase_cell(static_cast<int>(k), &blank)) continue;
      if (pens[k].pc != (s.pen_index < static_cast<int>(pens.size()) && pens[s.pen_index].pc))
        continue;
      if (std::find(backgrounds.begin(), backgrounds.end(), blank.background) != backgrounds.end())
        continue;
      backgrounds.push_back(blank.background);
      out.push_back(static_cast<int>(k));
    }
    return out;
  }

  std::string pen_change(const start& s, int k) const {
    return changes[static_cast<size_t>(s.pen_index)][static_cast<size_t>(k)];
  }

  void fill_rows(start* s, int first, int last, int k) const {
    cell blank;
    const bool filled = erase_cell(k, &blank);
    for (int r = first; r <= last; ++r)
      for (int c = 0; c < columns; ++c) {
        s->cells[r * columns + c] = blank;
        s->known[r * columns + c] = filled;
      }
  }

  std::vector<start> cleared() const {
    std::vector<start> out;
    const start base = as_it_is();
    for (int k : fill_pens(base)) {
      start s = base;
      s.bytes = pen_change(base, k) + e.clear;
      s.pen_index = k;
      fill_rows(&s, 0, rows - 1, k);
      s.at = {0, 0, true};
      out.push_back(s);
    }
    return out;
  }

  bool rows_match(int target_row, int shown_row) const {
    for (int c = 0; c < columns; ++c)
      if (!same_look(to.cells[target_row * columns + c], from.cells[shown_row * columns + c]))
        return false;
    return true;
  }

  // The band [top, bottom] moved up (shift > 0) or down by |shift| rows.
  void band_moves(int top, int bottom, int shift, std::vector<start>* out) const {
    const start base = as_it_is();
    const int count = std::abs(shift);
    const std::string full_region = ansi_cup(e) ? "\x1b[r" : format(e.csr, 0, rows - 1);
    for (int k : fill_pens(base)) {
      start moved = base;
      moved.pen_index = k;
      for (int r = top; r <= bottom; ++r) {
        const int source = r + shift;
        if (source < top || source > bottom) continue;
        for (int c = 0; c < columns; ++c) {
          moved.cells[r * columns + c] = base.cells[source * columns + c];
          moved.known[r * columns + c] = base.known[source * columns + c];
        }
      }
      moved.first_row = shift > 0 ? bottom - count + 1 : top;
      fill_rows(&moved, moved.first_row, moved.first_row + count - 1, k);
      const std::string change = pen_change(base, k);
      if (!e.csr.empty() && from.region_full) {
        start s = moved;
        const bool whole = top == 0 && bottom == rows - 1;
        const std::string set = whole ? "" : format(e.csr, top, bottom);
        const cursor home = whole ? base.at : cursor{0, 0, true};
        std::string best(4096, 'x');
        if (shift > 0) {
          keep_shortest(&best, move(e, home, columns, bottom, 0) + times(e.ind, count),
                        !e.ind.empty());
          keep_shortest(
              &best, count == 1 ? e.indn.empty() ? best : format(e.indn, 1) : format(e.indn, count),
              !e.indn.empty());
        } else {
          keep_shortest(&best, move(e, home, columns, top, 0) + times(e.ri, count), !e.ri.empty());
          keep_shortest(&best, format(e.rin, count), !e.rin.empty());
        }
        if (best.size() < 4096) {
          s.bytes = change + set + best + (whole ? "" : full_region);
          s.at = whole ? cursor{0, 0, false} : cursor{0, 0, true};
          out->push_back(s);
        }
        // The region kept while the rows it scrolled in are painted, from where the line feeds
        // (or reverse ones) left the cursor.
        const std::string feeds = shift > 0 ? e.ind : e.ri;
        if (!whole && !feeds.empty()) {
          s.region_set = true;
          s.region_top = top;
          s.region_bottom = bottom;
          const int edge = shift > 0 ? bottom : top;
          s.bytes = change + set + move(e, home, columns, edge, 0) + times(feeds, count);
          s.at = cursor{edge, 0, true};
          out->push_back(s);
        }
      }
      // Deleting lines at the top of the band and inserting them at its bottom, or the other
      // way round; where the cursor's column is then is not counted on.
      const auto lines = [&](const std::string& one, const std::string& many) {
        return count == 1 && !one.empty() ? one : format(many, count);
      };
      const std::string delete_lines = lines(e.dl1, e.dl), insert_lines = lines(e.il1, e.il);
      if (delete_lines.empty() || insert_lines.empty()) continue;
      start s = moved;
      const int delete_at = shift > 0 ? top : bottom - count + 1;
      const int insert_at = shift > 0 ? bottom - count + 1 : top;
      const bool insert_needed = bottom < rows - 1;
      s.bytes = change;
      if (shift > 0) {
        s.bytes += move(e, base.at, columns, delete_at, 0) + delete_lines;
        if (insert_needed)
          s.bytes += move(e, cursor{delete_at, 0, false}, columns, insert_at, 0) + insert_lines;
      } else {
        if (insert_needed)
          s.bytes += move(e, base.at, columns, delete_at, 0) + delete_lines +
                     move(e, cursor{delete_at, 0, false}, columns, insert_at, 0);
        else
          s.bytes += move(e, base.at, columns, insert_at, 0);
        s.bytes += insert_lines;
      }
      s.at = cursor{0, 0, false};
      out->push_back(s);
    }
  }

  // Bands whose rows, moved by one shift, are rows the new screen shows: the longest few.
  std::vector<start> scrolled() const {
    struct band {
      int top, bottom, shift, length;
    };
    std::vector<band> bands;
    for (int shift = -(rows - 1); shift < rows; ++shift) {
      if (shift == 0) continue;
      // Runs of rows that match, then every band from the start of one to the end of another
      // (the rows between them are painted after the move).
      std::vector<std::pair<int, int>> runs;
      int run_start = -1;
      for (int r = 0; r <= rows; ++r) {
        const int source = r + shift;
        const bool match = r < rows && source >= 0 && source < rows && rows_match(r, source);
        if (match && run_start < 0) run_start = r;
        if (match || run_start < 0) continue;
        if (r - run_start >= 2) runs.push_back({run_start, r - 1});
        run_start = -1;
      }
      for (size_t i = 0; i < runs.size(); ++i) {
        int length = 0;
        for (size_t j = i; j < runs.size(); ++j) {
          length += runs[j].second - runs[j].first + 1;
          const int top = shift > 0 ? runs[i].first : runs[i].first + shift;
          const int bottom = shift > 0 ? runs[j].second + shift : runs[j].second;
          bands.push_back({top, bottom, shift, length});
        }
      }
    }
    std::sort(bands.begin(), bands.end(), [](const band& a, const band& b) {
      return a.length != b.length ? a.length > b.length : std::abs(a.shift) < std::abs(b.shift);
    });
    if (bands.size() > 8) bands.resize(8);
    std::vector<start> out;
    for (const band& b : bands)
      band_moves(b.top, b.bottom, b.shift, &out);
    return out;
  }
};

}  // namespace

std::string least(const entry& e, const terminal_state& from, const terminal_state& to,
                  const options& how, bool* found) {
  search s{e, from, to, how, {}, {}, {}, {}, {}, {}, {}, 0, 0};
  s.prepare();
  std::vector<start> starts = s.cleared();
  starts.push_back(s.as_it_is());
  if (from.cells_known && from.rows == to.rows && from.columns == to.columns) {
    const std::vector<start> moved = s.scrolled();
    starts.insert(starts.end(), moved.begin(), moved.end());
  }
  std::string modes;
  if (to.cursor_visible != from.cursor_visible) modes += to.cursor_visible ? e.cnorm : e.civis;
  if (to.autowrap && !from.autowrap) modes += e.smam;
  std::string best;
  int best_total = impossible;
  for (start& way : starts) {
    way.bytes = modes + way.bytes;
    int total = impossible;
    std::string bytes;
    for (int first_row : {0, way.first_row, way.at.known ? way.at.row : 0}) {
      s.first_row = first_row;
      int this_total = impossible;
      const std::string these = s.solve(way, &this_total);
      if (!these.empty() && this_total < total) {
        total = this_total;
        bytes = these;
      }
    }
    if (!bytes.empty() && total < best_total) {
      best_total = total;
      best = bytes;
    }
  }
  *found = best_total < impossible;
  return best;
}

}  // namespace least_bytes
