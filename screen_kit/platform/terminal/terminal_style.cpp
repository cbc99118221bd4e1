// DOS attributes as terminal styles.

#include "terminal_style.h"

#include <string.h>

#include "dos_colour.h"

// Turns a DOS attribute byte into a terminal_style and appends the bytes that take the terminal
// from one style to another. style_of_attribute sets a flag only where the entry has a string for
// it, so the output steps can send that string without checking again. output_style_change then
// takes one of two paths: one joined SGR sequence with just the differences, or a full reset
// followed by the entry's own strings. No state is kept here, so the caller has to remember which
// style the terminal is in.
terminal_style style_of_attribute(const terminal_profile& profile, uint8_t attribute) {
  terminal_style style = terminal_default_style;
  const int foreground = attribute & 15, background = (attribute >> 4) & 7;
  style.blink = (attribute & 0x80) && profile.caps.blink[0];
  switch (profile.colours) {
    case colours_16:
      style.foreground = static_cast<int8_t>(dos_colour_to_ansi(foreground));
      style.background = static_cast<int8_t>(dos_colour_to_ansi(background));
      break;
    case colours_8:
      // Attribute 0x1C has foreground 12: it becomes colour 4 here, and its bit 3 becomes bold
      // below.
      style.foreground = static_cast<int8_t>(dos_colour_to_ansi(foreground & 7));
      style.background = static_cast<int8_t>(dos_colour_to_ansi(background));
      style.bold = (foreground & 8) && profile.caps.bold[0];
      break;
    case colours_none:
      // Both colours stay -1 in this mode, so no colour string is sent later.
      style.reverse = dos_background_lighter(attribute) && profile.caps.reverse[0];
      style.bold = (foreground & 8) && profile.caps.bold[0];
      break;
  }
  return style;
}

bool same_style(const terminal_style& a, const terminal_style& b) {
  return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold &&
         a.blink == b.blink && a.reverse == b.reverse;
}

void output_joined_reset(output_buffer* out, const terminal_profile& profile) {
  output_text(out, profile.empty_reset ? "\x1b[" : "\x1b[0");
}

void output_sgr_parameters(output_buffer* out, const char* sequence) {
  // Skips ESC [ and leaves off the final m: of the four bytes ESC [ 1 m, only the 1 is sent. A
  // string under three bytes would make the length negative.
  output_bytes(out, sequence + 2, static_cast<int>(strlen(sequence)) - 3);
}

namespace {

// Appends the parameters of an SGR string of the entry (ESC [ parameters m) to a sequence begun
// with ESC [ if first, else after a ';'.
void add_parameters(output_buffer* out, bool* first, const char* sequence) {
  output_text(out, *first ? "\x1b[" : ";");
  *first = false;
  output_sgr_parameters(out, sequence);
}

void add_formatted(output_buffer* out, bool* first, const char* capability, int parameter) {
  char text[terminal_cap_size];
  if (terminal_caps_format(text, sizeof text, capability, parameter))
    add_parameters(out, first, text);
}

// One SGR sequence with only the parameters that change, each as the entry's own string has it;
// a reset first when an attribute must go (an empty parameter where the entry resets with one).
void output_joined_change(output_buffer* out, const terminal_profile& profile,
                          const terminal_style* from, const terminal_style& to) {
  const terminal_caps& caps = profile.caps;
  // A null from means the current style is unknown; testing it first keeps the later terms from
  // dereferencing it. A colour going back to -1 needs the reset, as there is no colour number to
  // send for the default.
  const bool reset = !from || (from->bold && !to.bold) || (from->blink && !to.blink) ||
                     (from->reverse && !to.reverse) ||
                     (to.foreground < 0 && from->foreground >= 0) ||
                     (to.background < 0 && from->background >= 0);
  bool first = true;
  if (reset) {
    output_joined_reset(out, profile);
    first = false;
  }
  // After a reset, whatever to wants must be sent again, even if from already had it.
  const terminal_style& before = reset ? terminal_default_style : *from;
  if (to.bold && !before.bold) add_parameters(out, &first, caps.bold);
  if (to.blink && !before.blink) add_parameters(out, &first, caps.blink);
  if (to.reverse && !before.reverse) add_parameters(out, &first, caps.reverse);
  if (to.foreground >= 0 && to.foreground != before.foreground)
    add_formatted(out, &first, caps.foreground_colour, to.foreground);
  if (to.background >= 0 && to.background != before.background)
    add_formatted(out, &first, caps.background_colour, to.background);
  // If no parameter was added, for instance because formatting failed, no sequence is open and a
  // lone 'm' would appear as text.
  if (!first) output_char(out, 'm');
}

void output_formatted(output_buffer* out, const char* capability, int parameter) {
  char text[terminal_cap_size];
  if (terminal_caps_format(text, sizeof text, capability, parameter)) output_text(out, text);
}

// Any other terminal: reset, then each attribute with the terminal's own string.
void output_terminfo_change(output_buffer* out, const terminal_caps& caps,
                            const terminal_style& to) {
  // The reset must come first, or it would undo the attributes and colours sent below.
  output_text(out, caps.exit_attributes);
  if (to.bold) output_text(out, caps.bold);
  if (to.blink) output_text(out, caps.blink);
  if (to.reverse) output_text(out, caps.reverse);
  if (to.foreground >= 0) output_formatted(out, caps.foreground_colour, to.foreground);
  if (to.background >= 0) output_formatted(out, caps.background_colour, to.background);
}

}  // namespace

bool output_style_change(output_buffer* out, const terminal_profile& profile,
                         const terminal_style* from, const terminal_style& to) {
  if (from && same_style(*from, to)) return false;
  // The joined path never sends exit_attributes, hence the different return values.
  if (profile.joined_styles) {
    output_joined_change(out, profile, from, to);
    return false;
  }
  output_terminfo_change(out, profile.caps, to);
  return true;
}
