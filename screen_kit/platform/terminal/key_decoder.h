#pragma once
// Turns the bytes a terminal sends for key presses into console key codes: 1-255 for a
// character, 256 + scan code for an extended key (arrows, Home, End, PgUp, PgDn, Insert, Delete,
// F1-F12, with their Shift, Ctrl and Alt forms as a PC keyboard reports them, and Alt with a
// letter or digit). It knows the sequences of xterm-style terminals, tmux and screen, rxvt and
// the Linux console, whatever the terminal type says. What forms no key (an unknown sequence,
// ESC with another character, a terminal's report or string) is dropped whole, never read as
// ESC. A pure function: no state, no input of its own.

#include <stdint.h>

enum key_decode_status {
  key_decoded,     // key holds a key code, length bytes were used
  key_incomplete,  // the bytes start a sequence: wait for more, then decode again
  key_skipped,     // the first length bytes mean no key (an unknown sequence): drop them
};

struct key_decode_result {
  key_decode_status status;
  int key;     // when decoded: 1-255 or 256 + scan code, never 0
  int length;  // bytes used, at least 1 unless incomplete
};

// Pre: length >= 1. more_may_follow says whether the caller can still wait for bytes; when it
// is false the answer is never key_incomplete, so a lone ESC decodes as 27. utf8 says whether
// bytes from 0x80 up are UTF-8 (decoded to the code page 437 character, if it has one) or
// single characters as they are.
key_decode_result decode_key(const uint8_t* bytes, int length, bool more_may_follow, bool utf8);

constexpr int key_sequence_limit = 32;  // a sequence longer than this is skipped
// A string (OSC, DCS, APC, PM) is dropped to its terminator, or in parts of at most this many
// bytes when it has none; the decoder never asks for more bytes than this.
constexpr int key_string_limit = 256;
