// The screen painter against a small model terminal: whatever the console's cells go through,
// the bytes the painter sends make the terminal show exactly those cells, glyph and colours,
// for terminals of several kinds; and after the first paint only changes are sent.

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "console.h"
#include "cp437_unicode.h"
#include "output_buffer.h"
#include "pc_charset.h"
#include "screen_painter.h"
#include "terminal_caps.h"
#include "terminal_profile.h"
#include "terminal_style.h"
#include "vterm_terminal.h"

namespace {

// --- a model terminal that understands what the painter may send --------------------------

struct model_cell {
  uint32_t glyph = ' ';
  bool line_drawing = false;  // glyph is the byte sent in the line-drawing set
  // -1 is the terminal's default colour, which is distinct from colour 0 even where both look
  // black.
  int foreground = -1, background = -1;
  bool bold = false, blink = false, reverse = false;
};

// What a glyph in the last column does with auto margins on: the cursor waits there and the
// next glyph wraps (xenl, as on xterm), or it wraps at once, scrolling at the bottom row.
enum class wrapping { late, at_once };

class model_terminal {
 public:
  model_terminal(int rows, int columns, bool background_erase, wrapping wraps)
      : rows_(rows),
        columns_(columns),
        erase_fills_(background_erase),
        wraps_(wraps),
        cells_(static_cast<size_t>(rows * columns)) {
    // Until a sequence ending in 'r' sets margins, the scroll region is the whole screen.
    bottom_ = rows - 1;
  }

  const model_cell& at(int row, int column) const { return cells_[row * columns_ + column]; }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_shown() const { return cursor_shown_; }
  int last_glyph_row() const { return last_glyph_row_; }  // where the last glyph went, -1: none

  // Returns an empty string, or what in the bytes no terminal would take as intended.
  std::string feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      const unsigned char byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        const std::string problem = escape(bytes, &i);
        if (!problem.empty()) return problem;
        continue;
      }
      ++i;
      if (pc_charset_ && shows_in_pc_charset(byte)) {
        put(cp437_to_unicode[byte]);
        continue;
      }
      if (byte == 0x9B || (pc_charset_ && byte == 0x0C))
        return "control byte " + std::to_string(byte) + " in the PC set";
      if (byte == '\r') {
        column_ = 0;
        wrap_pending_ = false;
      } else if (byte == '\n') {
        line_feed();
      } else if (byte == '\b') {
        if (column_ > 0) --column_;
        wrap_pending_ = false;
      } else if (byte == 0x0E) {
        shifted_ = true;
        pc_charset_ = false;
      } else if (byte == 0x0F) {
        shifted_ = false;
        pc_charset_ = false;  // as on the Linux console: SI selects G0 and shows controls again
      } else if (byte < 0x20 || byte == 0x7F) {
        return "control byte " + std::to_string(byte) + " as screen content";
      } else {
        uint32_t point = byte;
        if (byte >= 0x80) {
          const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
          point = byte & (0x3F >> extra);
          for (int k = 0; k < extra && i < bytes.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(bytes[i++]) & 0x3F);
          if (point < 0xA0) return "C1 control character as screen content";
        }
        put(point);
      }
    }
    return "";
  }

 private:
  // In the PC set (SGR 11, as on the Linux console) a byte shows as its code page 437 glyph,
  // except NUL, BS, LF, FF, CR, SO, SI and ESC, which act whatever the set, and the 8-bit CSI.
  static bool shows_in_pc_charset(unsigned char byte) {
    static const unsigned char acting[] = {0x00, 0x08, 0x0A, 0x0C, 0x0D, 0x0E, 0x0F, 0x1B, 0x9B};
    return std::find(std::begin(acting), std::end(acting), byte) == std::end(acting);
  }

  // What an erased or scrolled-in cell becomes: a space in the pen's background where the terminal
  // has background colour erase, else in the default one. Bold, blink, reverse and foreground are
  // not taken over in either case.
  model_cell blank() const {
    model_cell cell;
    if (erase_fills_) cell.background = pen_.background;
    return cell;
  }

  // Both rows belong to the region and the rows outside it stay. Copying from the top down reads
  // each row before it is overwritten.
  void scroll_up(int top, int bottom) {
    for (int r = top; r < bottom; ++r)
      for (int c = 0; c < columns_; ++c)
        cells_[r * columns_ + c] = cells_[(r + 1) * columns_ + c];
    for (int c = 0; c < columns_; ++c)
      cells_[bottom * columns_ + c] = blank();
  }

  // The mirror of scroll_up(): it has to run from the bottom up, or the top row would be copied
  // into every row below.
  void scroll_down(int top, int bottom) {
    for (int r = bottom; r > top; --r)
      for (int c = 0; c < columns_; ++c)
        cells_[r * columns_ + c] = cells_[(r - 1) * columns_ + c];
    for (int c = 0; c < columns_; ++c)
      cells_[top * columns_ + c] = blank();
  }

  // Only the bottom margin scrolls. With margins at rows 6 and 18, a line feed on row 18 scrolls
  // the region, while one on the last screen row, below the region, does nothing.
  void line_feed() {
    wrap_pending_ = false;
    if (row_ == bottom_)
      scroll_up(top_, bottom_);
    else if (row_ < rows_ - 1)
      ++row_;
  }

  void put(uint32_t point) {
    if (wrap_pending_ && auto_margins_) {
      column_ = 0;
      line_feed();
    }
    last_glyph_ = point;
    last_glyph_row_ = row_;
    model_cell cell = pen_;
    cell.glyph = point;
    cell.line_drawing = shifted_ ? g1_line_drawing_ : g0_line_drawing_;
    cells_[row_ * columns_ + column_] = cell;
    if (column_ < columns_ - 1) {
      ++column_;
    } else if (auto_margins_ && wraps_ == wrapping::at_once) {
      column_ = 0;
      line_feed();
    } else {
      wrap_pending_ = auto_margins_;
    }
  }

  void sgr(const std::vector<int>& parameters) {
    if (parameters.empty()) pen_ = model_cell{};
    for (size_t k = 0; k < parameters.size(); ++k) {
      const int p = parameters[k];
      if (p <= 0) pen_ = model_cell{};  // an empty parameter is 0
      if (p == 1) pen_.bold = true;
      if (p == 5) pen_.blink = true;
      if (p == 7) pen_.reverse = true;
      if (p == 10 || p == 11) pc_charset_ = p == 11;  // the primary font, the PC set
      if (p >= 30 && p <= 37) pen_.foreground = p - 30;
      if (p >= 90 && p <= 97) pen_.foreground = p - 90 + 8;
      if (p >= 40 && p <= 47) pen_.background = p - 40;
      if ((p == 38 || p == 48) && k + 2 < parameters.size() && parameters[k + 1] == 5) {
        (p == 38 ? pen_.foreground : pen_.background) = parameters[k + 2];
        k += 2;
      }
    }
  }

  std::string escape(const std::string& bytes, size_t* i) {
    ++*i;
    if (*i >= bytes.size()) return "a cut escape sequence";
    const char kind = bytes[(*i)++];
    if (kind == 'M') {
      if (row_ == top_)
        scroll_down(top_, bottom_);
      else if (row_ > 0)
        --row_;
      return "";
    }
    if (kind == 'D') {  // index: a line feed that never returns the carriage
      line_feed();
      return "";
    }
    if (kind == '(' || kind == ')') {  // G0 or G1 designated: DEC line drawing or ASCII
      (kind == '(' ? g0_line_drawing_ : g1_line_drawing_) =
          *i < bytes.size() && bytes[(*i)++] == '0';
      return "";
    }
    if (kind != '[') return std::string("unexpected ESC ") + kind;
    std::vector<int> parameters;
    std::string marks;
    int number = -1;
    while (*i < bytes.size()) {
      const char c = bytes[(*i)++];
      if (c >= '0' && c <= '9') {
        number = (number < 0 ? 0 : number * 10) + (c - '0');
      } else if (c == ';') {
        parameters.push_back(number);
        number = -1;
      } else if (c == '?' || c == ' ') {
        marks += c;
      } else {
        if (number >= 0 || !parameters.empty()) parameters.push_back(number);
        return control(c, marks, parameters);
      }
    }
    return "a cut control sequence";
  }

  // A parameter that is absent, left empty or 0 counts as not given, as terminals treat 0 in
  // cursor moves: ESC [ 0 C moves one column.
  static int parameter(const std::vector<int>& parameters, size_t index, int otherwise) {
    return index < parameters.size() && parameters[index] > 0 ? parameters[index] : otherwise;
  }

  std::string control(char final_byte, const std::string& marks,
                      const std::vector<int>& parameters) {
    if (marks == "?") {
      const int mode = parameter(parameters, 0, 0);
      if (mode == 25) cursor_shown_ = final_byte == 'h';
      if (mode == 7) auto_margins_ = final_byte == 'h';
      return "";
    }
    if (marks == " ") return final_byte == 'q' ? "" : "unexpected CSI sequence";
    if (final_byte == 'b') {  // the last glyph repeated, wrapping as the glyphs themselves would
      if (last_glyph_ == 0) return "a repeat with no glyph before it";
      for (int k = 0; k < parameter(parameters, 0, 1); ++k)
        put(last_glyph_);
      return "";
    }
    if (final_byte != 'm') wrap_pending_ = false;
    switch (final_byte) {
      case 'H':
      case 'f':
        row_ = std::min(parameter(parameters, 0, 1), rows_) - 1;
        column_ = std::min(parameter(parameters, 1, 1), columns_) - 1;
        return "";
      case 'C':
        column_ = std::min(column_ + parameter(parameters, 0, 1), columns_ - 1);
        return "";
      case 'D':
        column_ = std::max(column_ - parameter(parameters, 0, 1), 0);
        return "";
      case 'G':
        column_ = std::min(parameter(parameters, 0, 1), columns_) - 1;
        return "";
      case 'X':
        for (int c = column_; c < std::min(columns_, column_ + parameter(parameters, 0, 1)); ++c)
          cells_[row_ * columns_ + c] = blank();
        return "";
      case 'K':
        for (int c = column_; c < columns_; ++c)
          cells_[row_ * columns_ + c] = blank();
        return "";
      case 'J':
        for (int k = parameter(parameters, 0, 0) == 2 ? 0 : row_ * columns_ + column_;
             k < rows_ * columns_; ++k)
          cells_[k] = blank();
        return "";
      case 'm':
        sgr(parameters);
        return "";
      case 'S':
      case 'T':
        for (int k = 0; k < parameter(parameters, 0, 1); ++k)
          final_byte == 'S' ? scroll_up(top_, bottom_) : scroll_down(top_, bottom_);
        return "";
      case 'L':
      case 'M':  // lines inserted or deleted at the cursor's row, within the region
        if (row_ < top_ || row_ > bottom_) return "";
        for (int k = 0; k < parameter(parameters, 0, 1); ++k)
          final_byte == 'L' ? scroll_down(row_, bottom_) : scroll_up(row_, bottom_);
        column_ = 0;
        return "";
      case 'r':
        top_ = parameter(parameters, 0, 1) - 1;
        bottom_ = parameter(parameters, 1, rows_) - 1;
        row_ = column_ = 0;
        return "";
      case 'h':
      case 'l':
        return "";  // modes that do not change the picture (tmux's cursor flags)
      default:
        return std::string("unexpected CSI final ") + final_byte;
    }
  }

  int rows_, columns_;
  bool erase_fills_;
  wrapping wraps_;
  std::vector<model_cell> cells_;
  model_cell pen_;
  int row_ = 0, column_ = 0, top_ = 0, bottom_ = 0;
  uint32_t last_glyph_ = 0;
  int last_glyph_row_ = -1;
  bool wrap_pending_ = false, auto_margins_ = true, shifted_ = false, pc_charset_ = false;
  // Both sets start as ASCII, as on tmux, GNU screen and libvterm: SO shows letters until
  // ESC ) 0 has designated the line-drawing set as G1.
  bool g0_line_drawing_ = false, g1_line_drawing_ = false;
  bool cursor_shown_ = true;
};

// --- what a cell should look like on the profile ------------------------------------------

// The glyph a code shows as in the PC set: its own, or its stand-in where the set cannot show it.
uint32_t pc_charset_shown(uint8_t character) {
  return cp437_to_unicode[static_cast<uint8_t>(pc_charset_glyph(character).byte)];
}

std::string difference(const terminal_profile& profile, const model_cell& shown, screen_cell cell) {
  const uint8_t character = cell.character;
  uint32_t glyph = cp437_to_unicode[character];
  bool line_drawing = false;
  if (profile.pc_charset) {
    glyph = pc_charset_shown(character);
  } else if (!profile.utf8) {
    const char letter = cp437_line_drawing_letter(character);
    const char drawn = letter ? profile.line_drawing[static_cast<unsigned char>(letter)] : 0;
    line_drawing = drawn != 0;
    glyph = static_cast<unsigned char>(drawn ? drawn : cp437_ascii_fallback(character));
  }
  if (shown.glyph != glyph || shown.line_drawing != line_drawing) return "glyph";
  const terminal_style style = style_of_attribute(profile, cell.attribute);
  const bool blank = glyph == ' ' && !line_drawing;
  if (shown.background != style.background || shown.reverse != style.reverse) return "background";
  if (blank) return "";  // a blank's foreground and blinking cannot be seen
  if (shown.foreground != style.foreground || shown.bold != style.bold ||
      shown.blink != style.blink)
    return "foreground";
  return "";
}

// The same on libvterm, which shows the line-drawing set as the lines themselves.
std::string vterm_difference(const terminal_profile& profile, const vterm_test::cell& shown,
                             screen_cell cell) {
  const uint8_t character = cell.character;
  uint32_t glyph = cp437_to_unicode[character];
  if (profile.pc_charset) {
    glyph = pc_charset_shown(character);
  } else if (!profile.utf8) {
    const char letter = cp437_line_drawing_letter(character);
    const char drawn = letter ? profile.line_drawing[static_cast<unsigned char>(letter)] : 0;
    glyph = drawn ? vterm_test::dec_line_drawing(drawn)
                  : static_cast<unsigned char>(cp437_ascii_fallback(character));
  }
  if (shown.glyph != glyph) return "glyph";
  const terminal_style style = style_of_attribute(profile, cell.attribute);
  if (shown.background != style.background || shown.reverse != style.reverse) return "background";
  if (glyph == ' ') return "";  // a blank's foreground and blinking cannot be seen
  if (shown.foreground != style.foreground || shown.bold != style.bold ||
      shown.blink != style.blink)
    return "foreground";
  return "";
}

// --- screens that change the way the programs' screens do --------------------------------

struct screen {
  screen_cell cells[screen_cell_count];
  screen_cell& at(int row, int column) { return cells[row * screen_columns + column]; }
};

// Bounds count from 0 and are inclusive. Nothing is clipped, so callers must stay within rows 0-24
// and columns 0-79.
void fill(screen* s, int top, int left, int bottom, int right, uint8_t character,
          uint8_t attribute) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      s->at(r, c) = {character, attribute};
}

// One random change of the kinds the programs make: a panel, a line of text, a bar moved (the
// attributes of a row band), a list scrolled a row either way, single cells of any code.
void change(screen* s, std::mt19937* random) {
  // Gives 0 to n - 1; n must be at least 1.
  const auto pick = [&](int n) { return static_cast<int>((*random)() % static_cast<unsigned>(n)); };
  const uint8_t attribute = static_cast<uint8_t>(pick(256));
  switch (pick(6)) {
    case 0: {
      const int top = pick(25), left = pick(80);
      // The sizes are drawn from what is left of the screen: from top 20, pick(5) adds at most 4
      // and ends on row 24.
      fill(s, top, left, top + pick(25 - top), left + pick(80 - left), ' ', attribute);
      // The line along the top draws a width of its own, so it may be shorter or longer than the
      // panel.
      fill(s, top, left, top, left + pick(80 - left), 0xCD, attribute);
      break;
    }
    case 1: {
      const int row = pick(25), column = pick(70);
      // pick() runs again on each turn, so the word ends as soon as a draw falls short. Its last
      // possible column is 69 + 9 = 78.
      for (int c = column; c < column + 1 + pick(10); ++c)
        s->at(row, c) = {static_cast<uint8_t>('A' + pick(26)), attribute};
      break;
    }
    case 2: {
      // Only attributes change and the characters stay, as when a selection bar moves onto a row.
      const int row = pick(25);
      for (int c = 16; c < 62; ++c)
        s->at(row, c).attribute = attribute;
      break;
    }
    case 3:
    case 4: {  // the list's band, columns 16-61, rows 6-18, one row up or down
      const bool up = pick(2);
      // Each row takes its neighbour's cells, starting at the end where content leaves the list,
      // so no row is read after it was overwritten. Going up, rows 6 to 17 copy the row below and
      // row 18 becomes free.
      const int from = up ? 6 : 18, to = up ? 18 : 6, step = up ? 1 : -1;
      for (int r = from; r != to; r += step)
        for (int c = 16; c < 62; ++c)
          s->at(r, c) = s->at(r + step, c);
      // The freed row is blanked first because the new text covers only part of it.
      for (int c = 16; c < 62; ++c)
        s->at(to, c) = {' ', 0x70};
      for (int c = 20 + pick(10); c < 45; ++c)
        s->at(to, c) = {static_cast<uint8_t>('a' + pick(26)), 0x70};
      break;
    }
    default:
      // One to six cells with any code, control glyphs included, all in one attribute.
      for (int k = 0; k < 1 + pick(6); ++k)
        s->at(pick(25), pick(80)) = {static_cast<uint8_t>(pick(256)), attribute};
  }
}

// A framed blue screen with a light grey list box on it. The inside of the box, rows 6-18 and
// columns 16-61, is the band that change() scrolls.
void program_like_start(screen* s) {
  fill(s, 0, 0, 24, 79, ' ', 0x1F);
  fill(s, 0, 0, 0, 79, 0xC4, 0x1F);
  fill(s, 24, 0, 24, 79, 0xC4, 0x1F);
  fill(s, 1, 0, 23, 0, 0xB3, 0x1F);
  fill(s, 1, 79, 23, 79, 0xB3, 0x1F);
  fill(s, 5, 15, 19, 62, ' ', 0x70);
  fill(s, 5, 15, 5, 62, 0xCD, 0x70);
  fill(s, 19, 15, 19, 62, 0xCD, 0x70);
  for (int r = 6; r < 19; ++r) {
    s->at(r, 15) = s->at(r, 62) = {0xBA, 0x70};
    // Text lengths differ from row to row, so a scrolled list differs from the old one: row 6 has
    // 42 % 30 = 12 letters and row 7 has 19. The longest, 29, ends at column 53, inside the frame.
    for (int c = 25; c < 25 + (r * 7) % 30; ++c)
      s->at(r, c) = {static_cast<uint8_t>('a' + (r + c) % 26), 0x70};
  }
}

// A painter on one terminal entry's profile, the bytes it sends kept.
struct entry_painter {
  terminal_caps caps;
  terminal_profile profile;
  output_buffer out;
  screen_painter painter;

  // False where the system has no such entry.
  bool start(const char* terminal_type, bool utf8, int rows = 25, int columns = 80) {
    if (!terminal_caps_load(&caps, terminal_type, -1)) return false;
    terminal_profile_init(&profile, caps, utf8, true);
    output_init(&out, -1);
    painter_init(&painter, &profile, &out, rows, columns);
    return true;
  }
  // What has been sent since the last call.
  std::string sent() {
    const std::string bytes(out.bytes, static_cast<size_t>(out.length));
    output_init(&out, -1);
    return bytes;
  }
  std::string paint(const screen& s) {
    painter_paint(&painter, s.cells, 1, 1, no_cursor);
    return sent();
  }
};

constexpr wrapping late = wrapping::late, at_once = wrapping::at_once;

struct profile_case {
  const char* terminal_type;
  bool utf8;
  int rows, columns;
  // The terminal's wrapping. A terminal that wraps at once (no xenl) and cannot turn its margins
  // off (no rmam) scrolls when its bottom right cell is written, so that cell is never drawn and
  // not checked. The entry of such a row is used without xenl, rmam and smam.
  wrapping wraps;
  bool other_forms = false;  // cursor moves and colours in forms the painter cannot shorten
  // Attributes spelt otherwise, so that every change of them goes out as the entry's reset and
  // its strings; that reset leaves the PC set (SI, or the primary font), which is then selected
  // again before a glyph that needs it.
  bool other_attributes = false;
};

std::ostream& operator<<(std::ostream& out, const profile_case& c) {
  return out << c.terminal_type << (c.utf8 ? " UTF-8 " : " ASCII ") << c.columns << "x" << c.rows
             << (c.wraps == at_once ? " wrapping at once" : "")
             << (c.other_forms ? " other forms" : "")
             << (c.other_attributes ? " other attributes" : "");
}

class PainterOnTerminal : public testing::TestWithParam<profile_case> {
 protected:
  void SetUp() override {
    terminal_caps caps;
    if (!terminal_caps_load(&caps, GetParam().terminal_type, -1))
      GTEST_SKIP() << "no terminfo entry for " << GetParam().terminal_type;
    if (GetParam().other_forms) {  // the same effects, spelt so only terminfo can produce them
      strcpy(caps.place_cursor, "\x1b[%i%p1%d;%p2%df");
      strcpy(caps.foreground_colour, "\x1b[38;5;%p1%dm");
      strcpy(caps.background_colour, "\x1b[48;5;%p1%dm");
    }
    if (GetParam().other_attributes) {
      ASSERT_TRUE(caps.enter_pc_charset[0]) << "the entry has no PC set: its row must not say so";
      strcpy(caps.bold, "\x1b[01m");
      strcpy(caps.blink, "\x1b[05m");
      strcpy(caps.reverse, "\x1b[07m");
    }
    if (GetParam().wraps == at_once) {
      caps.newline_glitch = false;
      caps.margins_off[0] = caps.margins_on[0] = '\0';
    } else {
      ASSERT_TRUE(caps.newline_glitch) << "the entry wraps at once: its row must say so";
    }
    terminal_profile_init(&profile_, caps, GetParam().utf8, true);
    output_init(&out_, -1);
    painter_init(&painter_, &profile_, &out_, GetParam().rows, GetParam().columns);
  }

  std::string paint(screen* s, int column = 1, int row = 1, int type = no_cursor) {
    // Starts the buffer afresh so that the result holds this paint alone. Column and row count
    // from 1, as the cursor checks in walk_random_changes() show.
    out_.length = 0;
    painter_paint(&painter_, s->cells, column, row, type);
    return std::string(out_.bytes, static_cast<size_t>(out_.length));
  }

  // Every cell of the screen as the terminal shows it, or the first that differs; on a
  // terminal larger than the screen, every cell outside it still blank in the terminal's own
  // colours.
  testing::AssertionResult shows(const model_terminal& terminal, screen* s) {
    return shows_cells(terminal, s, [&](int r, int c) {
      return std::make_pair(difference(profile_, terminal.at(r, c), s->at(r, c)),
                            terminal.at(r, c).glyph);
    });
  }
  testing::AssertionResult shows(const vterm_test::terminal& terminal, screen* s) {
    return shows_cells(terminal, s, [&](int r, int c) {
      return std::make_pair(vterm_difference(profile_, terminal.at(r, c), s->at(r, c)),
                            terminal.at(r, c).glyph);
    });
  }
  template <typename Terminal, typename Difference>
  testing::AssertionResult shows_cells(const Terminal& terminal, screen* s,
                                       const Difference& difference_at) {
    const profile_case& p = GetParam();
    for (int r = 0; r < std::min(screen_rows, p.rows); ++r)
      for (int c = 0; c < std::min(screen_columns, p.columns); ++c) {
        if (p.wraps == at_once && r == p.rows - 1 && c == p.columns - 1) continue;
        const auto [wrong, glyph] = difference_at(r, c);
        if (!wrong.empty())
          return testing::AssertionFailure()
                 << wrong << " differs at row " << r + 1 << ", column " << c + 1 << ": code "
                 << int(s->at(r, c).character) << " attribute " << int(s->at(r, c).attribute)
                 << ", shown " << glyph;
      }
    for (int r = 0; r < p.rows; ++r)
      for (int c = 0; c < p.columns; ++c) {
        if (r < screen_rows && c < screen_columns) continue;
        const auto& shown = terminal.at(r, c);
        if (shown.glyph != ' ' || shown.background >= 0 || shown.reverse)
          return testing::AssertionFailure()
                 << "outside the screen, row " << r + 1 << ", column " << c + 1 << " shows glyph "
                 << shown.glyph << " on background " << shown.background
                 << (shown.reverse ? " reversed" : "");
      }
    return testing::AssertionSuccess();
  }

  static std::string feed(model_terminal& terminal, const std::string& bytes) {
    return terminal.feed(bytes);
  }
  // libvterm reports no problems, so the answer is always empty and a misread sequence can be
  // noticed only by the cells.
  static std::string feed(vterm_test::terminal& terminal, const std::string& bytes) {
    terminal.feed(bytes);
    return "";
  }

  // bytes make a terminal fresh from a reset show s: the model, and libvterm where it is there.
  void expect_shown_from_start(const std::string& bytes, screen* s) {
    model_terminal model(GetParam().rows, GetParam().columns, profile_.caps.background_erase,
                         GetParam().wraps);
    ASSERT_EQ(model.feed(bytes), "");
    EXPECT_TRUE(shows(model, s));
    if (!vterm_test::available()) return;
    vterm_test::terminal emulator(GetParam().rows, GetParam().columns, GetParam().utf8,
                                  profile_.pc_charset);
    emulator.feed(bytes);
    EXPECT_TRUE(shows(emulator, s)) << "on libvterm";
  }

  // 400 random changes of the kinds the programs make, each painted and checked on terminal.
  template <typename Terminal>
  void walk_random_changes(Terminal& terminal) {
    // The fixed seed gives each profile, and both kinds of terminal, the same random numbers, so a
    // failing step can be repeated.
    std::mt19937 random(2024);
    screen s;
    program_like_start(&s);
    for (int step = 0; step < 400; ++step) {
      const int column = 1 + static_cast<int>(random() % 80),
                row = 1 + static_cast<int>(random() % 25);
      const int type = static_cast<int>(random() % 3);
      // Step 0 paints the whole starting screen and later steps build on what the terminal already
      // shows. The terminal must therefore receive the bytes of every paint, in order.
      const std::string bytes = paint(&s, column, row, type);
      ASSERT_EQ(feed(terminal, bytes), "") << "step " << step;
      ASSERT_TRUE(shows(terminal, &s)) << "step " << step;
      // A hidden cursor may be left anywhere, so its position counts only when it is shown.
      if (type != no_cursor) {
        ASSERT_EQ(terminal.cursor_row(), row - 1) << "step " << step;
        ASSERT_EQ(terminal.cursor_column(), column - 1) << "step " << step;
      }
      change(&s, &random);
    }
  }

  terminal_profile profile_;
  output_buffer out_;
  screen_painter painter_;
};

TEST_P(PainterOnTerminal, ShowsExactlyTheCellsThroughEveryChange) {
  model_terminal terminal(GetParam().rows, GetParam().columns, profile_.caps.background_erase,
                          GetParam().wraps);
  walk_random_changes(terminal);
}

TEST_P(PainterOnTerminal, LibvtermShowsExactlyTheCellsThroughEveryChange) {
  if (!vterm_test::available()) GTEST_SKIP() << vterm_test::missing_message;
  vterm_test::terminal terminal(GetParam().rows, GetParam().columns, GetParam().utf8,
                                profile_.pc_charset);
  walk_random_changes(terminal);
}

TEST_P(PainterOnTerminal, AfterTheFirstPaintSendsOnlyWhatChanged) {
  screen s;
  program_like_start(&s);
  paint(&s);
  // The cursor's place and type are the defaults both times, so no cursor bytes are due either.
  EXPECT_EQ(paint(&s), "") << "nothing changed, nothing sent";
  // The cell held 'o', which is 'a' + (10 + 30) % 26, in this same attribute. No other cell has a
  // capital letter.
  s.at(10, 30) = {'Q', 0x70};
  const std::string one_cell = paint(&s);
  EXPECT_NE(one_cell.find('Q'), std::string::npos);
  EXPECT_LE(one_cell.size(), 40u) << "a move, a colour change and the character";
}

TEST_P(PainterOnTerminal, EveryCodeIsSentAsAGlyph) {
  screen s;
  fill(&s, 0, 0, 24, 79, ' ', 0x07);
  // Lays the codes out as a 16 by 16 block from row 2, column 2: 0xB3 goes to row 13, column 5.
  // Codes such as 0x0A or 0x1B must arrive as glyphs; sent raw they would act as controls.
  for (int code = 0; code < 256; ++code)
    s.at(2 + code / 16, 2 + code % 16) = {static_cast<uint8_t>(code), 0x07};
  expect_shown_from_start(paint(&s), &s);
}

// A terminal reset while the program was stopped (or another program used it) forgets the
// line-drawing set's designation: the whole paint after the invalidation designates it again.
TEST_P(PainterOnTerminal, AfterAResetTheFramesAreLinesAgain) {
  screen s;
  program_like_start(&s);
  model_terminal before(GetParam().rows, GetParam().columns, profile_.caps.background_erase,
                        GetParam().wraps);
  // This first paint brings the painter to the state where it takes the screen and the designation
  // as already done.
  ASSERT_EQ(before.feed(paint(&s)), "");
  ASSERT_TRUE(shows(before, &s));
  // Without this the second paint would be empty, since no cell has changed, and the fresh
  // terminal below would stay blank.
  painter_invalidate(&painter_, GetParam().rows, GetParam().columns);
  expect_shown_from_start(paint(&s), &s);
}

// The list's bar (the program's white on black) on row bar, the other rows of the list plain.
void put_bar(screen* s, int bar) {
  for (int r = 6; r < 19; ++r)
    for (int c = 16; c < 62; ++c)
      s->at(r, c).attribute = r == bar ? 0x0F : 0x70;
}

// Screen readers follow the hidden cursor, and some speak the last highlighted text written:
// at every update of a walk over the list (bar moves, a scroll with " MORE " appearing, moves
// back) the bar's row is the last one a glyph goes to, then the hidden cursor rests on the
// item's first character there, as the console placed it.
TEST_P(PainterOnTerminal, TheBarsRowGoesLastThenTheHiddenCursorRestsThere) {
  model_terminal terminal(GetParam().rows, GetParam().columns, profile_.caps.background_erase,
                          GetParam().wraps);
  screen s;
  program_like_start(&s);
  std::vector<int> bars = {6, 7, 8, 9, 10, 11, 12, 12, 12, 11, 10, 9, 8, 7, 6};
  for (size_t step = 0; step < bars.size(); ++step) {
    SCOPED_TRACE(::testing::Message() << "step " << step << ", bar on row " << bars[step] + 1);
    const bool scrolls = step == 7 || step == 8;
    if (scrolls) {  // the band up a row under the bar, a new item at the bottom, MORE on top
      for (int r = 6; r < 18; ++r)
        for (int c = 16; c < 62; ++c)
          s.at(r, c) = s.at(r + 1, c);
      for (int c = 16; c < 62; ++c)
        s.at(18, c) = {static_cast<uint8_t>(c < 30 || c > 40 ? ' ' : 'a' + step), 0x70};
      for (int c = 17; c < 23; ++c)
        s.at(5, c) = {static_cast<uint8_t>(" MORE "[c - 17]), 0x4F};
    }
    put_bar(&s, bars[step]);
    ASSERT_EQ(terminal.feed(paint(&s, 26, bars[step] + 1)), "");
    EXPECT_TRUE(shows(terminal, &s));
    EXPECT_EQ(terminal.last_glyph_row(), bars[step]);
    EXPECT_EQ(terminal.cursor_row(), bars[step]);
    EXPECT_EQ(terminal.cursor_column(), 25);
    EXPECT_EQ(terminal.cursor_shown(), !profile_.caps.hide_cursor[0]) << "hidden where it can be";
  }
}

const profile_case profile_cases[] = {
    {"xterm-256color", true, 25, 80, late},
    {"xterm-256color", true, 30, 100, late},
    {"tmux-256color", true, 25, 80, late},
    {"xterm", true, 25, 80, late},
    {"linux", false, 25, 80, late},
    {"xterm-256color", false, 25, 80, late},
    {"xterm-mono", true, 25, 80, late},
    {"vt100", false, 25, 80, late},
    {"screen-256color", false, 25, 80, late},
    {"xterm-mono", false, 25, 80, late},
    {"rxvt-unicode-256color", false, 25, 80, late},
    {"rxvt-unicode-256color", true, 25, 80, late},
    {"screen-256color", true, 25, 80, late},
    {"tmux-256color", false, 25, 80, late},
    {"linux", true, 25, 80, late},
    {"vt100", true, 25, 80, late},
    {"xterm-256color", true, 25, 80, late, true},
    {"ansi", true, 25, 80, at_once},
    {"ansi", false, 25, 80, at_once},
    {"xterm-256color", true, 25, 80, at_once},
    {"linux", false, 25, 80, at_once},
    {"screen-256color", false, 25, 80, at_once},
    {"linux", false, 25, 80, late, false, true},
    {"ansi", false, 25, 80, at_once, false, true},
    // Wider and taller than the screen: a scroll must not fill the columns past it.
    {"xterm-256color", true, 43, 132, late},
    {"linux", false, 28, 110, late},
    {"screen", true, 28, 110, late},
    {"vt100", true, 28, 110, late},
    {"vt220", false, 28, 110, late},
    {"ansi", true, 28, 110, at_once},
    {"ansi", true, 43, 132, at_once},
};

INSTANTIATE_TEST_SUITE_P(Terminals, PainterOnTerminal, testing::ValuesIn(profile_cases));

TEST(PainterExit, LeavesTheShellOnTheLineBelowTheLastOneShown) {
  terminal_caps caps;
  if (!terminal_caps_load(&caps, "xterm-256color", -1)) GTEST_SKIP() << "no terminfo";
  terminal_profile profile;
  terminal_profile_init(&profile, caps, true, true);
  output_buffer out;
  output_init(&out, -1);
  screen_painter painter;
  painter_init(&painter, &profile, &out, 25, 80);
  // Uses a new buffer on each call, so that the bytes for leaving are seen apart from those of the
  // paints before them.
  const auto exit_bytes = [&] {
    output_buffer bytes;
    output_init(&bytes, -1);
    painter_output_exit(&painter, &bytes);
    return std::string(bytes.bytes, static_cast<size_t>(bytes.length));
  };
  screen s;
  fill(&s, 0, 0, 24, 79, ' ', 0x07);
  const char* message = "Installation terminated!";
  for (int c = 0; message[c]; ++c)
    s.at(0, c) = {static_cast<uint8_t>(message[c]), 0x07};
  // The message has 24 characters, so column 25 is where the cursor stands after it is printed.
  painter_paint(&painter, s.cells, 25, 1, normal_cursor);
  std::string bytes = exit_bytes();
  // Only row 1 has content, so the shell's prompt belongs at the start of row 2.
  EXPECT_NE(bytes.find("\x1b[2;1H"), std::string::npos) << "row 2, below the message";
  EXPECT_NE(bytes.find(caps.show_cursor), std::string::npos);
  fill(&s, 0, 0, 24, 79, ' ', 0x07);
  painter_paint(&painter, s.cells, 1, 1, normal_cursor);
  bytes = exit_bytes();
  EXPECT_NE(bytes.find(caps.clear_all), std::string::npos) << "a blank screen is cleared";
  // Spaces on blue are not an empty screen: the background is visible down to row 25. No row is
  // free below it, so the cursor goes to the last row and a line feed makes room.
  fill(&s, 0, 0, 24, 79, ' ', 0x1F);
  painter_paint(&painter, s.cells, 1, 1, no_cursor);
  bytes = exit_bytes();
  EXPECT_NE(bytes.find("\x1b[25;1H\r\n"), std::string::npos) << "the full screen scrolls a line";
}

// The first paint clears the terminal in the colours of the blanks that cover most of the
// screen where the terminal clears in the current background (bce), so those blanks are not
// sent at all; elsewhere, and on a terminal larger than the screen (whose cells beyond it stay
// in its own colours), in the terminal's own colours.
TEST(PainterFirstPaint, ClearsInTheBackgroundOfMostOfTheScreen) {
  struct first_case {
    const char* terminal_type;
    int rows, columns;
    const char* start;  // what the paint begins with
    bool blanks_sent;   // the blue blanks inside the frame are written
  };
  const first_case cases[] = {
      {"xterm-256color", 25, 80, "\x1b[?25l\x1b(B\x1b[m\x1b[97;44m\x1b[H\x1b[2J", false},
      {"linux", 25, 80, "\x1b[?25l\x1b[?1c\x1b[m\x0f\x1b[1;37;44m\x1b[H\x1b[J", false},
      {"rxvt-unicode-256color", 25, 80, "\x1b[?25l\x1b[m\x1b(B\x1b[38;5;15;48;5;4m\x1b[H\x1b[2J",
       false},
      {"xterm-256color", 30, 100, "\x1b[?25l\x1b(B\x1b[m\x1b[H\x1b[2J", true},
      {"screen", 25, 80, "\x1b[?25l\x1b[m\x0f\x1b[H\x1b[J", true},
  };
  for (const first_case& c : cases) {
    SCOPED_TRACE(std::string(c.terminal_type) + " " + std::to_string(c.columns));
    entry_painter p;
    if (!p.start(c.terminal_type, true, c.rows, c.columns)) GTEST_SKIP() << "no terminfo";
    screen s;
    program_like_start(&s);
    const std::string bytes = p.paint(s);
    EXPECT_EQ(bytes.rfind(c.start, 0), 0u) << testing::PrintToString(bytes.substr(0, 40));
    // Rows 2 to 5 hold only the frame's sides and blue blanks: a blank after the left side is
    // written only where the clear did not leave it blue.
    EXPECT_EQ(bytes.find("\xe2\x94\x82 ") != std::string::npos, c.blanks_sent);
  }
}

// Blanks that replace text go out as an erase where that is shorter than the spaces (or their
// repeat) and the move over them: to the row's end in the terminal's own colours on any terminal
// that erases (EL), a run inside the row in the bar's colours where the terminal erases in colour
// (ECH).
TEST(PainterErases, BlanksWhereAnEraseIsShorter) {
  struct erase_case {
    const char* terminal_type;
    uint8_t attribute;           // of the row, before and after
    int blanks_from, blanks_to;  // the columns that become blanks
    const char* expected;        // in the second paint; nullptr: only spaces, no erase
  };
  const erase_case cases[] = {
      {"vt220", 0x07, 5, 79, "\x1b[K"},
      {"linux", 0x07, 5, 79, "\x1b[K"},
      {"linux", 0x0F, 5, 13, "\x1b[9X"},
      {"linux", 0x0F, 5, 7, nullptr},
      // Where the terminal also repeats, the erase where it is no longer than the repeat.
      {"xterm-256color", 0x1F, 5, 13, "\x1b[9X"},
  };
  for (const erase_case& c : cases) {
    SCOPED_TRACE(std::string(c.terminal_type) + " " + std::to_string(c.blanks_from) + "-" +
                 std::to_string(c.blanks_to));
    entry_painter p;
    if (!p.start(c.terminal_type, true)) GTEST_SKIP() << "no terminfo";
    screen s;
    fill(&s, 0, 0, 24, 79, ' ', 0x07);
    fill(&s, 3, 0, 3, 79, 'x', c.attribute);
    const std::string first = p.paint(s);
    fill(&s, 3, c.blanks_from, 3, c.blanks_to, ' ', c.attribute);
    const std::string bytes = p.paint(s);
    if (c.expected) {
      EXPECT_NE(bytes.find(c.expected), std::string::npos) << testing::PrintToString(bytes);
      EXPECT_EQ(bytes.find(' '), std::string::npos) << testing::PrintToString(bytes);
    } else {
      EXPECT_EQ(bytes.find('X'), std::string::npos) << testing::PrintToString(bytes);
    }
    model_terminal terminal(25, 80, p.caps.background_erase, late);
    ASSERT_EQ(terminal.feed(first + bytes), "");
    for (int col = 0; col < 80; ++col)
      EXPECT_EQ(difference(p.profile, terminal.at(3, col), s.at(3, col)), "") << "column " << col;
  }
}

// ESC ends a menu with a blank screen: rather than blanking the menu cell by cell, the exit
// resets the attributes (joined with the PC set's exit where that was on), shows the cursor and
// clears the screen in the terminal's own colours, and nothing more. In libvterm that leaves
// every cell cleared and the cursor at the top left, shown.
TEST(PainterExit, AfterABlankLastScreenTheResetTheCursorAndTheClearOnly) {
  struct exit_case {
    const char* terminal_type;
    bool utf8;
    const char* expected;
  };
  const exit_case cases[] = {
      {"xterm-256color", true, "\x1b[m\x1b[?12l\x1b[?25h\x1b[H\x1b[2J"},
      {"linux", true, "\x1b[m\x1b[?25h\x1b[?0c\x1b[H\x1b[J"},
      {"linux", false, "\x1b[;10m\x1b[?25h\x1b[?0c\x1b[H\x1b[J"},
      {"ansi", false, "\x1b[0;10m\x1b[H\x1b[J"},
      {"vt100", true, "\x1b[m\x1b[H\x1b[J"},
      {"rxvt-unicode-256color", true, "\x1b[m\x1b[?12l\x1b[?25h\x1b[H\x1b[2J"},
  };
  for (const exit_case& c : cases) {
    SCOPED_TRACE(std::string(c.terminal_type) + (c.utf8 ? " UTF-8" : " C"));
    entry_painter p;
    if (!p.start(c.terminal_type, c.utf8)) GTEST_SKIP() << "no terminfo";
    screen s;
    program_like_start(&s);
    const std::string menu = p.paint(s);
    fill(&s, 0, 0, 24, 79, ' ', 0x07);
    painter_paint_last(&p.painter, s.cells, 1, 1, normal_cursor);
    painter_output_exit(&p.painter, &p.out);
    const std::string exit = p.sent();
    EXPECT_EQ(exit, c.expected);
    if (!vterm_test::available()) continue;
    vterm_test::terminal terminal(25, 80, c.utf8, p.profile.pc_charset);
    terminal.feed(menu + exit);
    for (int r = 0; r < 25; ++r)
      for (int col = 0; col < 80; ++col) {
        const vterm_test::cell shown = terminal.at(r, col);
        ASSERT_TRUE(shown.glyph == ' ' && shown.background == -1 && !shown.reverse)
            << "cell " << r << "," << col;
      }
    EXPECT_EQ(terminal.cursor_row(), 0);
    EXPECT_EQ(terminal.cursor_column(), 0);
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_FALSE(terminal.pc_charset_on());
  }
}

// Runs of one glyph go out once with a repeat count where the entry has one: the blanks inside
// a frame short of the cell next to the last column (where libvterm would wrap the next
// glyph), the bottom row short of the bottom right cell on a terminal that wraps at once. Not
// a line glyph of UTF-8 (tmux ignores the repeat), and nothing on an entry without a repeat.
TEST(PainterRepeats, RunsOfOneAsciiGlyphWhereTheEntryRepeats) {
  struct repeat_case {
    const char* terminal_type;
    const char* expected;  // nullptr: no repeat at all
  };
  const repeat_case cases[] = {
      // A row: 77 blanks repeated, the 78th sent; the next row is reached from the margin with
      // a carriage return and a line feed.
      {"xterm-256color", "\xe2\x94\x82 \x1b[76b \xe2\x94\x82\r\n\xe2\x94\x82 \x1b[76b"},
      // The bottom row: 78 blanks repeated, the 79th sent, the 80th left alone; it is reached
      // by the wrap after the last column of the row above, with no move at all.
      {"ansi", "\xe2\x94\x82 \x1b[77b "},
      {"vt100", nullptr},
  };
  for (const repeat_case& c : cases) {
    SCOPED_TRACE(c.terminal_type);
    entry_painter p;
    if (!p.start(c.terminal_type, true)) GTEST_SKIP() << "no terminfo";
    // A screen before, so that the blanks inside the frame do not come with a clear in blue.
    screen s;
    fill(&s, 0, 0, 24, 79, ' ', 0x07);
    p.paint(s);
    fill(&s, 0, 0, 24, 79, ' ', 0x1F);
    fill(&s, 0, 0, 0, 79, 0xC4, 0x1F);
    fill(&s, 1, 0, 23, 0, 0xB3, 0x1F);
    fill(&s, 1, 79, 23, 79, 0xB3, 0x1F);
    const std::string bytes = p.paint(s);
    EXPECT_NE(bytes.find("\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80"), std::string::npos)
        << "the top line glyph by glyph";
    if (c.expected) {
      EXPECT_NE(bytes.find(c.expected), std::string::npos) << testing::PrintToString(bytes);
      EXPECT_FALSE(std::regex_search(bytes, std::regex("\xe2\x94\x80\x1b\\[[0-9]+b")))
          << "a UTF-8 line repeated";
    } else {
      EXPECT_EQ(bytes.find("b"), std::string::npos) << testing::PrintToString(bytes);
    }
  }
}

}  // namespace
