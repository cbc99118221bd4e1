// The libvterm test terminal, or its stand-in where the library is missing.

#include "vterm_terminal.h"

#if HAVE_LIBVTERM
#include <vterm.h>
#endif

#include "cp437_unicode.h"

namespace vterm_test {

// Turns bytes into code page 437 glyphs in UTF-8 while on_ is set, and passes escape sequences
// through. The state lives in members, so a sequence split between two calls is still followed.
std::string pc_charset_filter::pass(const std::string& bytes) {
  std::string out;
  for (const char byte : bytes) {
    const unsigned char code = static_cast<unsigned char>(byte);
    // Inside a sequence the console ends it at CAN or SUB and starts another at ESC; any other
    // control acts there and leaves the sequence going.
    if (state_ != text && (code == 0x18 || code == 0x1A || code == 0x1B)) {
      state_ = code == 0x1B ? escape : text;
      parameters_.clear();
      out += byte;
      continue;
    }
    // The control goes out at once but stays out of parameters_, so it cannot spoil the comparison
    // in end_sequence.
    if (state_ != text && code < 0x20) {
      out += byte;
      continue;
    }
    switch (state_) {
      case escape:
        // '[' opens a control sequence, '(' or ')' takes exactly one more byte, and any other byte
        // completes the escape here.
        state_ = byte == '[' ? control : byte == '(' || byte == ')' ? designation : text;
        parameters_.clear();
        out += byte;
        continue;
      case designation:
        state_ = text;
        out += byte;
        continue;
      case control:
        out += byte;
        // A byte from 0x40 to 0x7E is the final one. For ESC [ 0 ; 1 1 m, parameters_ holds "0;11"
        // when 'm' arrives.
        if (code >= 0x40 && code <= 0x7E)
          end_sequence(byte);
        else
          parameters_ += byte;
        continue;
      case text:
        break;
    }
    // 0x9B is the one-byte form of ESC [. It is written out as two bytes because a lone 0x9B is
    // not valid UTF-8, and it is tested before on_ so that it never becomes a glyph.
    if (code == 0x1B || code == 0x9B) {
      state_ = code == 0x1B ? escape : control;
      parameters_.clear();
      out += code == 0x1B ? "\x1b" : "\x1b[";
    } else if (code == 0x0E || code == 0x0F) {
      // Either shift, SO or SI, ends the PC set; the byte still goes on to the terminal.
      on_ = false;
      out += byte;
    } else if (on_ && code != 0x00 && code != 0x08 && code != 0x0A && code != 0x0C &&
               code != 0x0D) {
      // Three bytes hold the longest glyph: 0xDA becomes U+250C, which takes three in UTF-8. The
      // returned length is used, so no terminator is needed.
      char glyph[3];
      out.append(glyph, size_t(cp437_to_utf8(code, glyph)));
    } else {
      out += byte;
    }
  }
  return out;
}

// Reads the collected parameters of a finished sequence; only 'm' can change on_. Parameters apply
// from left to right, so the last 10 or 11 wins: "0;11" skips "0" and then switches the set on.
void pc_charset_filter::end_sequence(char final_byte) {
  state_ = text;
  if (final_byte != 'm') return;
  size_t start = 0;
  // With <=, an empty list still makes one pass, with an empty parameter that matches nothing;
  // start then becomes 1 and the loop ends.
  while (start <= parameters_.size()) {
    size_t end = parameters_.find(';', start);
    if (end == std::string::npos) end = parameters_.size();
    const std::string parameter = parameters_.substr(start, end - start);
    if (parameter == "10" || parameter == "11") on_ = parameter == "11";
    start = end + 1;
  }
}

uint32_t dec_line_drawing(char byte) {
  // 0x5F-0x7E in the DEC Special Graphics set, as libvterm shows them (its less-than-or-equal
  // and greater-than-or-equal are the slanted forms).
  static const uint32_t glyphs[] = {0x00A0, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0,
                                    0x00B1, 0x2424, 0x240B, 0x2518, 0x2510, 0x250C, 0x2514, 0x253C,
                                    0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C, 0x2524, 0x2534,
                                    0x252C, 0x2502, 0x2A7D, 0x2A7E, 0x03C0, 0x2260, 0x00A3, 0x00B7};
  static_assert(sizeof glyphs / sizeof glyphs[0] == 0x7F - 0x5F);
  // Unsigned, so that bytes from 0x80 up do not turn negative. 'q' is 0x71, index 0x12, and gives
  // 0x2500; codes outside the table return unchanged.
  const unsigned char code = static_cast<unsigned char>(byte);
  return code >= 0x5F && code < 0x7F ? glyphs[code - 0x5F] : code;
}

#if HAVE_LIBVTERM

bool available() {
  return true;
}

// libvterm is handed the address of cursor_visible, so this object must stay in place for as long
// as vt exists. screen belongs to vt and is not freed separately.
struct terminal::state {
  VTerm* vt;
  VTermScreen* screen;
  bool cursor_visible = true;
};

namespace {

// user is the cursor_visible flag registered in the constructor. Returning 1 tells libvterm that
// the property was handled.
int note_property(VTermProp property, VTermValue* value, void* user) {
  if (property == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = value->boolean;
  return 1;
}

// libvterm keeps the pointer it is given rather than a copy, hence static storage. Callbacks left
// null are skipped.
const VTermScreenCallbacks property_callbacks = [] {
  VTermScreenCallbacks callbacks = {};
  callbacks.settermprop = note_property;
  return callbacks;
}();

}  // namespace

terminal::terminal(int rows, int columns, bool utf8, bool pc_charset)
    : state_(new state), rows_(rows), columns_(columns) {
  state_->vt = vterm_new(rows, columns);
  // The glyphs of the PC set reach libvterm as UTF-8; outside it, the bytes are ASCII.
  vterm_set_utf8(state_->vt, utf8 || pc_charset);
  if (pc_charset) pc_charset_.reset(new pc_charset_filter);
  state_->screen = vterm_obtain_screen(state_->vt);
  vterm_screen_set_callbacks(state_->screen, &property_callbacks, &state_->cursor_visible);
  // The screen needs a reset before its first use. It follows the callback registration so that
  // the cursor visibility it sets is reported to the flag.
  vterm_screen_reset(state_->screen, 1);
}

terminal::~terminal() {
  vterm_free(state_->vt);
}

void terminal::feed(const std::string& bytes) {
  const std::string shown = pc_charset_ ? pc_charset_->pass(bytes) : bytes;
  vterm_input_write(state_->vt, shown.data(), shown.size());
}

namespace {

// Gives the palette index, or -1 for the terminal's default. The default test comes first because
// a default colour also carries an indexed or RGB type.
int colour_number(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return -1;
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;  // -2: a colour given as RGB
}

}  // namespace

cell terminal::at(int row, int column) const {
  VTermScreenCell shown;
  vterm_screen_get_cell(state_->screen, VTermPos{row, column}, &shown);
  cell out;
  // An empty cell has 0 here and reads as a blank. Only the first code point is kept, so combining
  // marks are dropped.
  out.glyph = shown.chars[0] ? shown.chars[0] : ' ';
  out.foreground = colour_number(shown.fg, true);
  out.background = colour_number(shown.bg, false);
  out.bold = shown.attrs.bold;
  out.blink = shown.attrs.blink;
  out.reverse = shown.attrs.reverse;
  return out;
}

int terminal::cursor_row() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(state_->vt), &position);
  return position.row;
}

int terminal::cursor_column() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(state_->vt), &position);
  return position.col;
}

bool terminal::cursor_visible() const {
  return state_->cursor_visible;
}

// Reports the attributes that the next character written would get, taken from the parser state
// and not from a cell; the glyph is just a blank filler.
cell terminal::pen() const {
  VTermState* vterm_state = vterm_obtain_state(state_->vt);
  // VTermValue is a union, so each caller has to read the member that fits its attribute: color
  // for the two colours, boolean for the flags.
  const auto attribute = [&](VTermAttr which) {
    VTermValue value;
    vterm_state_get_penattr(vterm_state, which, &value);
    return value;
  };
  cell out;
  out.glyph = ' ';
  out.foreground = colour_number(attribute(VTERM_ATTR_FOREGROUND).color, true);
  out.background = colour_number(attribute(VTERM_ATTR_BACKGROUND).color, false);
  out.bold = attribute(VTERM_ATTR_BOLD).boolean;
  out.blink = attribute(VTERM_ATTR_BLINK).boolean;
  out.reverse = attribute(VTERM_ATTR_REVERSE).boolean;
  return out;
}

#else

// Without the library these definitions keep callers linking, and false here lets them tell that
// nothing is emulated.
bool available() {
  return false;
}

struct terminal::state {};

terminal::terminal(int rows, int columns, bool, bool) : rows_(rows), columns_(columns) {}
terminal::~terminal() = default;
void terminal::feed(const std::string&) {}
cell terminal::at(int, int) const {
  // The same values that an untouched cell has with the library: a blank in default colours, with
  // no attributes.
  return cell{' ', -1, -1, false, false, false};
}
int terminal::cursor_row() const {
  return 0;
}
int terminal::cursor_column() const {
  return 0;
}
bool terminal::cursor_visible() const {
  return true;
}
cell terminal::pen() const {
  return cell{' ', -1, -1, false, false, false};
}

#endif

}  // namespace vterm_test
