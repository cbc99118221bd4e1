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
  // When skipped: the bytes are the part of a terminal string (OSC, DCS, APC, PM) that the
  // decoder waits for, and it has not ended there. What follows is the string's rest, for
  // decode_string_rest, until the string ends or its bytes stop coming.
  bool string_goes_on;
};

// Pre: length >= 1. more_may_follow says whether the caller can still wait for bytes; when it
// is false the answer is never key_incomplete, so a lone ESC decodes as 27. utf8 says whether
// bytes from 0x80 up are UTF-8 (decoded to the code page 437 character, if it has one) or
// single characters as they are.
key_decode_result decode_key(const uint8_t* bytes, int length, bool more_may_follow, bool utf8);

// Pre: length >= 1. The rest of a terminal string after the part that decode_key (or an earlier
// call of this) dropped with string_goes_on: skipped to its terminator, BEL or ST (ESC \\),
// whatever its length, in parts of at most key_string_limit bytes (string_goes_on set again
// while no terminator came). An ESC that starts a sequence ends the string: from it on, the
// answer is decode_key's; one before a control byte stays in the string (no key pressed is
// inside a string, and the ESC key comes alone). With more_may_follow false (its bytes stopped
// coming) the string ends with the bytes there are. A pure function, as decode_key is.
key_decode_result decode_string_rest(const uint8_t* bytes, int length, bool more_may_follow,
                                     bool utf8);

constexpr int key_sequence_limit = 32;  // a sequence longer than this is skipped
// A string (OSC, DCS, APC, PM) is dropped in parts of at most this many bytes; the decoder never
// asks for more bytes than this.
constexpr int key_string_limit = 256;
