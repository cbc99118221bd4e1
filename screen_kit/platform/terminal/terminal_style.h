#pragma once
// The look of a DOS attribute on a terminal, and the sequences that change from one to another.

#include <stdint.h>

#include "output_buffer.h"
#include "terminal_profile.h"

struct terminal_style {
  int8_t foreground, background;  // ANSI colour numbers; -1: the terminal's default
  bool bold, blink, reverse;
};

// The terminal's own colours and no attributes: what a reset leaves.
constexpr terminal_style terminal_default_style = {-1, -1, false, false, false};

terminal_style style_of_attribute(const terminal_profile& profile, uint8_t attribute);
bool same_style(const terminal_style& a, const terminal_style& b);

// Appends what turns style from (known: what the terminal uses now) into to. A terminal whose
// attributes are reset may also leave its line-drawing set: the caller forgets that state
// when this returns true.
bool output_style_change(output_buffer* out, const terminal_profile& profile,
                         const terminal_style* from, const terminal_style& to);
