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

// Where the entry's styles join (see terminal_profile): appends the start of an SGR sequence that
// resets the attributes, ESC [ 0, or ESC [ where an empty parameter resets; further parameters
// follow it after a ';', and 'm' ends it.
void output_joined_reset(output_buffer* out, const terminal_profile& profile);
// Appends the parameters alone of an SGR sequence (see is_sgr_sequence).
void output_sgr_parameters(output_buffer* out, const char* sequence);

// Appends what turns style from (known: what the terminal uses now) into to. A terminal whose
// attributes are reset may also leave its line-drawing set: the caller forgets that state
// when this returns true.
bool output_style_change(output_buffer* out, const terminal_profile& profile,
                         const terminal_style* from, const terminal_style& to);
