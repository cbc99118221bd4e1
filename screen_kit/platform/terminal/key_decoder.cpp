// The key decoder: escape sequences, UTF-8 and control characters to console key codes.

#include "key_decoder.h"

#include "cp437_unicode.h"

namespace {

constexpr int escape = 0x1B;
constexpr int bell = 0x07;
constexpr int extended = 256;

// The rows of pc_keys below, in its order (pc_none: no key of the table); not key codes.
enum pc_key_name {
  pc_home,
  pc_up,
  pc_page_up,
  pc_left,
  pc_right,
  pc_end,
  pc_down,
  pc_page_down,
  pc_insert,
  pc_delete,
  pc_f1,
  pc_f2,
  pc_f3,
  pc_f4,
  pc_f5,
  pc_f6,
  pc_f7,
  pc_f8,
  pc_f9,
  pc_f10,
  pc_f11,
  pc_f12,
  pc_none
};

// Scan codes of each key: alone (or with Shift for the cursor keys), with Shift, Ctrl, Alt.
struct scan_codes {
  uint8_t plain, shift, ctrl, alt;
};
// clang-format off
constexpr scan_codes pc_keys[] = {
  {0x47, 0x47, 0x77, 0x97}, {0x48, 0x48, 0x8D, 0x98}, {0x49, 0x49, 0x84, 0x99},  // Home Up PgUp
  {0x4B, 0x4B, 0x73, 0x9B}, {0x4D, 0x4D, 0x74, 0x9D}, {0x4F, 0x4F, 0x75, 0x9F},  // Left Right End
  {0x50, 0x50, 0x91, 0xA0}, {0x51, 0x51, 0x76, 0xA1},                            // Down PgDn
  {0x52, 0x52, 0x92, 0xA2}, {0x53, 0x53, 0x93, 0xA3},                            // Ins Del
  {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},  // F1-F3
  {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},  // F4-F6
  {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},  // F7-F9
  {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},  // F10-F12
};
// clang-format on

// Modifier bits as xterm encodes them in a sequence's second parameter, minus one.
constexpr int shift_bit = 1, alt_bit = 2, ctrl_bit = 4;

int scan_code_of(pc_key_name name, int modifiers) {
  const scan_codes& codes = pc_keys[name];
  if (modifiers & alt_bit) return codes.alt;
  if (modifiers & ctrl_bit) return codes.ctrl;
  if (modifiers & shift_bit) return codes.shift;
  return codes.plain;
}

key_decode_result decoded(int key, int length) {
  return {key_decoded, key, length, false};
}
key_decode_result skipped(int length) {
  return {key_skipped, 0, length, false};
}
key_decode_result string_part(int length) {
  return {key_skipped, 0, length, true};
}
key_decode_result incomplete() {
  return {key_incomplete, 0, 0, false};
}
key_decode_result pc_key(pc_key_name name, int modifiers, int length) {
  if (name == pc_none) return skipped(length);
  return decoded(extended + scan_code_of(name, modifiers), length);
}

// Alt with a letter or digit, as ESC followed by it: the PC keyboard's Alt scan codes.
int alt_scan_code(int character) {
  // The letters in scan code order from 0x10; blanks hold the places of other keys.
  static const char letters[] = "qwertyuiop    asdfghjkl     zxcvbnm";
  if (character >= 'A' && character <= 'Z') character += 'a' - 'A';
  for (int i = 0; letters[i]; ++i)
    if (letters[i] != ' ' && letters[i] == character) return 0x10 + i;
  if (character >= '1' && character <= '9') return 0x78 + character - '1';
  if (character == '0') return 0x81;
  if (character == '-') return 0x82;
  if (character == '=') return 0x83;
  return 0;
}

pc_key_name key_of_letter(int final_byte) {
  switch (final_byte) {
    case 'A':
      return pc_up;
    case 'B':
      return pc_down;
    case 'C':
      return pc_right;
    case 'D':
      return pc_left;
    case 'H':
      return pc_home;
    case 'F':
      return pc_end;
    case 'P':
      return pc_f1;
    case 'Q':
      return pc_f2;
    case 'R':
      return pc_f3;
    case 'S':
      return pc_f4;
    default:
      return pc_none;
  }
}

pc_key_name key_of_number(int number) {  // ESC [ number ~
  switch (number) {
    case 1:
    case 7:
      return pc_home;
    case 2:
      return pc_insert;
    case 3:
      return pc_delete;
    case 4:
    case 8:
      return pc_end;
    case 5:
      return pc_page_up;
    case 6:
      return pc_page_down;
    case 23:
      return pc_f11;
    case 24:
      return pc_f12;
    default:
      if (number >= 11 && number <= 15) return static_cast<pc_key_name>(pc_f1 + number - 11);
      if (number >= 17 && number <= 21) return static_cast<pc_key_name>(pc_f6 + number - 17);
      return pc_none;
  }
}

struct csi_sequence {
  int parameters[2];  // the first two numbers, -1 where missing
  int count;          // numbers seen
  bool plain;         // only digits and ';' between "ESC [" and the final byte
  int final_byte;
};

// The xterm modifier parameter (2-16) as modifier bits, 0 when absent.
int modifiers_of(int parameter) {
  return parameter >= 2 && parameter <= 16 ? parameter - 1 : 0;
}

key_decode_result csi_key(const csi_sequence& csi, int length) {
  if (!csi.plain || csi.count > 2) return skipped(length);
  const int first = csi.parameters[0], modifiers = modifiers_of(csi.parameters[1]);
  switch (csi.final_byte) {
    case '~':
      return pc_key(key_of_number(first), modifiers, length);
    case '^':
      return pc_key(key_of_number(first), ctrl_bit, length);  // rxvt: with Ctrl
    case '$':
      return pc_key(key_of_number(first), shift_bit, length);  // rxvt: with Shift
    case '@':
      return pc_key(key_of_number(first), ctrl_bit | shift_bit, length);
    case 'Z':
      return decoded(extended + 0x0F, length);  // Shift-Tab
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift with an arrow
      return pc_key(key_of_letter(csi.final_byte - 'a' + 'A'), shift_bit, length);
    default:
      if (first > 1) return skipped(length);  // "ESC [ 1 ; m A" is the only numbered form
      return pc_key(key_of_letter(csi.final_byte), modifiers, length);
  }
}

// Pre: bytes start with ESC [.
key_decode_result decode_csi(const uint8_t* bytes, int length, bool more_may_follow) {
  if (length < 3) return more_may_follow ? incomplete() : skipped(length);
  if (bytes[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A to ESC [ [ E
    if (length < 4) return more_may_follow ? incomplete() : skipped(length);
    if (bytes[3] >= 'A' && bytes[3] <= 'E')
      return pc_key(pc_key_name(pc_f1 + bytes[3] - 'A'), 0, 4);
    return skipped(bytes[3] >= 0x40 && bytes[3] <= 0x7E ? 4 : 3);
  }
  if (bytes[2] == 'M') {  // a mouse report: three raw bytes follow
    if (length < 6) return more_may_follow ? incomplete() : skipped(length);
    return skipped(6);
  }
  csi_sequence csi = {{-1, -1}, 0, true, 0};
  int number = -1;
  for (int i = 2; i < length; ++i) {
    const int byte = bytes[i];
    if (i >= key_sequence_limit) return skipped(i);
    if (byte >= '0' && byte <= '9') {
      number = (number < 0 ? 0 : number * 10) + (byte - '0');
      if (number > 9999) number = 9999;
    } else if (byte == ';' || (byte >= 0x40 && byte <= 0x7E)) {
      if (csi.count < 2) csi.parameters[csi.count] = number;
      if (number >= 0 || byte == ';') ++csi.count;
      number = -1;
      if (byte != ';') {
        csi.final_byte = byte;
        return csi_key(csi, i + 1);
      }
    } else if (byte >= 0x20 && byte <= 0x3F) {
      csi.plain = false;  // private markers and intermediates: a sequence, but not a key's
    } else {
      return skipped(i);  // not part of any sequence: the sequence was cut off before it
    }
  }
  if (more_may_follow && length < key_sequence_limit) return incomplete();
  return skipped(length);
}

char keypad_character(int final_byte) {  // ESC O with a keypad key in application mode
  if (final_byte >= 'j' && final_byte <= 'y') return "*+,-./0123456789"[final_byte - 'j'];
  if (final_byte == 'X') return '=';
  if (final_byte == 'M') return '\r';
  return 0;
}

// Pre: bytes start with ESC O.
key_decode_result decode_ss3(const uint8_t* bytes, int length, bool more_may_follow) {
  int i = 2;
  while (i < length && i < key_sequence_limit && bytes[i] >= '0' && bytes[i] <= '9')
    ++i;  // older xterms put the modifier here: ESC O 2 P
  // Too long for a key, whatever byte comes next: the answer must not wait for that byte.
  if (i == key_sequence_limit) return skipped(i);
  if (i == length) {
    if (more_may_follow && length < key_sequence_limit) return incomplete();
    if (length == 2) return decoded(extended + alt_scan_code('o'), 2);
    return skipped(length);
  }
  const int final_byte = bytes[i];
  const int modifiers = i > 2 ? modifiers_of(bytes[i - 1] - '0') : 0;
  if (final_byte < 0x40 || final_byte > 0x7E) return skipped(i);
  if (const char character = keypad_character(final_byte)) return decoded(character, i + 1);
  return pc_key(key_of_letter(final_byte), modifiers, i + 1);
}

int utf8_sequence_length(int lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

key_decode_result decode_utf8(const uint8_t* bytes, int length, bool more_may_follow) {
  const int needed = utf8_sequence_length(bytes[0]);
  if (needed == 0) return skipped(1);
  uint32_t point = bytes[0] & (0x7F >> needed);
  for (int i = 1; i < needed; ++i) {
    if (i == length) return more_may_follow ? incomplete() : skipped(length);
    if ((bytes[i] & 0xC0) != 0x80) return skipped(i);
    point = (point << 6) | (bytes[i] & 0x3F);
  }
  const int code = cp437_from_unicode(point);
  if (code < 0x80) return skipped(needed);  // no such character, or an overlong form
  return decoded(code, needed);
}

// OSC, DCS, APC and PM: a string that a terminal sends, ended by BEL or ST (ESC \\).
bool starts_string(int second_byte) {
  return second_byte == ']' || second_byte == 'P' || second_byte == '_' || second_byte == '^';
}

// Whether ESC followed by this byte inside a string leaves it for what comes next. Not before a
// control byte: that is the ESC key, and a key pressed is never inside a string (the ESC key
// comes alone), so the ESC is the string's (and ESC ESC or ESC CR in it is no key).
bool leaves_string(int byte_after_escape) {
  return byte_after_escape >= 0x20 && byte_after_escape != 0x7F && byte_after_escape != '\\';
}

// Pre: bytes[from..length) are inside a string. Skips to after its terminator (BEL, ST), or to
// an ESC that leaves it, which starts what comes next. Without a terminator in the first
// key_string_limit bytes, those are a part of the string (string_goes_on), and no byte past
// them is looked at: an ESC that ends the part starts the next one. Short of that, the answer
// is incomplete while more may follow, else the string ends with the bytes there are.
key_decode_result string_end(const uint8_t* bytes, int from, int length, bool more_may_follow) {
  for (int i = from; i < length; ++i) {
    if (i == key_string_limit) return string_part(i);
    if (bytes[i] == bell) return skipped(i + 1);
    if (bytes[i] != escape) continue;
    if (i + 1 == key_string_limit) return string_part(i);
    if (i + 1 == length) break;  // an ST's second byte may follow
    if (bytes[i + 1] == '\\') return skipped(i + 2);
    if (leaves_string(bytes[i + 1])) return skipped(i);
  }
  if (length == key_string_limit) return string_part(length);
  return more_may_follow ? incomplete() : skipped(length);
}

// Pre: bytes start with ESC and a string's introducer. Alone, "ESC P" is Alt with P, as "ESC O"
// is.
key_decode_result decode_string(const uint8_t* bytes, int length, bool more_may_follow) {
  if (length == 2 && !more_may_follow && bytes[1] == 'P')
    return decoded(extended + alt_scan_code('p'), 2);
  return string_end(bytes, 2, length, more_may_follow);
}

// ESC at once followed by a character: Alt with a letter, a digit, '-' or '=' is the PC
// keyboard's key; any other character forms no key and is dropped with the ESC, as an unknown
// sequence is. ESC followed by a control byte is the ESC key, then that byte's own key.
key_decode_result decode_escape(const uint8_t* bytes, int length, bool more_may_follow, bool utf8) {
  if (length == 1) return more_may_follow ? incomplete() : decoded(escape, 1);
  const int next = bytes[1];
  if (next == '[') return decode_csi(bytes, length, more_may_follow);
  if (next == 'O') return decode_ss3(bytes, length, more_may_follow);
  if (starts_string(next)) return decode_string(bytes, length, more_may_follow);
  if (const int alt = alt_scan_code(next)) return decoded(extended + alt, 2);
  if (next >= 0x20 && next < 0x7F) return skipped(2);
  if (next >= 0x80 && utf8) {
    const key_decode_result character = decode_utf8(bytes + 1, length - 1, more_may_follow);
    return character.status == key_incomplete ? character : skipped(1 + character.length);
  }
  if (next >= 0x80) return skipped(2);
  return decoded(escape, 1);
}

}  // namespace

key_decode_result decode_key(const uint8_t* bytes, int length, bool more_may_follow, bool utf8) {
  const int first = bytes[0];
  if (first == escape) return decode_escape(bytes, length, more_may_follow, utf8);
  if (first == 0) return decoded(extended + 3, 1);  // Ctrl-@, as the PC keyboard reports it
  if (first == 0x7F) return decoded('\b', 1);       // the Backspace key of most terminals
  if (first >= 0x80 && utf8) return decode_utf8(bytes, length, more_may_follow);
  return decoded(first, 1);
}

key_decode_result decode_string_rest(const uint8_t* bytes, int length, bool more_may_follow,
                                     bool utf8) {
  // An ESC that leaves the string, first: what comes next starts with it.
  if (bytes[0] == escape && length > 1 && leaves_string(bytes[1]))
    return decode_key(bytes, length, more_may_follow, utf8);
  return string_end(bytes, 0, length, more_may_follow);
}
