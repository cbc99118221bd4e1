// The terminal key decoder on any byte string, in both character modes: every answer is a
// valid key code or a skip that moves on; the bytes are consumed to their end as a backend
// consumes them (in parts of at most its buffer, a long string's rest with decode_string_rest);
// and an answer given while more bytes might follow does not change when they do follow, so how
// the terminal's bytes arrive in reads makes no difference, outside a string or inside one.
//
// Input: one byte of flags (bit 0: UTF-8; bit 1: the bytes are the rest of a string), then the
// bytes the terminal sends.

#include <stdint.h>

#include "fuzz_check.h"
#include "key_decoder.h"

namespace {

bool is_valid_key(int key) {
  return (key >= 1 && key <= 255) || (key >= 256 + 1 && key <= 256 + 255);
}

void check_answer(const key_decode_result& result, int length, bool more_may_follow) {
  if (result.status == key_incomplete) {
    FUZZ_CHECK(more_may_follow);
    return;
  }
  FUZZ_CHECK(result.status == key_decoded || result.status == key_skipped);
  FUZZ_CHECK(result.length >= 1 && result.length <= length);
  if (result.status == key_decoded) FUZZ_CHECK(is_valid_key(result.key));
}

bool same_answer(const key_decode_result& a, const key_decode_result& b) {
  if (a.status != b.status || a.length != b.length) return false;
  if (a.string_goes_on != b.string_goes_on) return false;
  return a.status != key_decoded || a.key == b.key;
}

key_decode_result decode(bool in_string, const uint8_t* bytes, int length, bool more, bool utf8) {
  return in_string ? decode_string_rest(bytes, length, more, utf8)
                   : decode_key(bytes, length, more, utf8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  const bool utf8 = data[0] & 1;
  const bool string_rest = data[0] & 2;
  const uint8_t* bytes = data + 1;
  const int length = static_cast<int>(size - 1);

  // A backend with nothing more to wait for: every byte is used up, no answer is incomplete.
  bool in_string = string_rest;
  for (int at = 0; at < length;) {
    const int part = length - at < key_string_limit ? length - at : key_string_limit;
    const bool more = part < length - at;
    const key_decode_result result = decode(in_string, bytes + at, part, more, utf8);
    check_answer(result, part, more);
    FUZZ_CHECK(result.status != key_incomplete);  // a whole part always gives an answer
    FUZZ_CHECK(!result.string_goes_on || result.status == key_skipped);
    in_string = result.string_goes_on;
    at += result.length;
  }

  // The same bytes arriving one at a time: each prefix's final answer stands for all of them.
  for (int prefix = 1; prefix <= length && prefix <= key_string_limit + 8; ++prefix) {
    const key_decode_result partial = decode(string_rest, bytes, prefix, true, utf8);
    check_answer(partial, prefix, true);
    if (partial.status == key_incomplete) continue;
    FUZZ_CHECK(same_answer(partial, decode(string_rest, bytes, length, true, utf8)));
    FUZZ_CHECK(same_answer(partial, decode(string_rest, bytes, length, false, utf8)));
    break;
  }
  return 0;
}
