// DOS attributes as terminal styles.

#include "terminal_style.h"

#include "dos_colour.h"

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
      style.foreground = static_cast<int8_t>(dos_colour_to_ansi(foreground & 7));
      style.background = static_cast<int8_t>(dos_colour_to_ansi(background));
      style.bold = (foreground & 8) && profile.caps.bold[0];
      break;
    case colours_none:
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

namespace {

void add_parameter(output_buffer* out, bool* first, int value) {
  output_text(out, *first ? "\x1b[" : ";");
  *first = false;
  output_number(out, value);
}

int foreground_parameter(int colour) {
  return colour < 8 ? 30 + colour : 90 + colour - 8;
}

// One SGR sequence with only the parameters that change; "0" first when an attribute must go.
void output_ansi_change(output_buffer* out, const terminal_style* from, const terminal_style& to) {
  const bool reset = !from || (from->bold && !to.bold) || (from->blink && !to.blink) ||
                     (from->reverse && !to.reverse) ||
                     (to.foreground < 0 && from->foreground >= 0) ||
                     (to.background < 0 && from->background >= 0);
  bool first = true;
  if (reset) add_parameter(out, &first, 0);
  const terminal_style& before = reset ? terminal_default_style : *from;
  if (to.bold && !before.bold) add_parameter(out, &first, 1);
  if (to.blink && !before.blink) add_parameter(out, &first, 5);
  if (to.reverse && !before.reverse) add_parameter(out, &first, 7);
  if (to.foreground >= 0 && to.foreground != before.foreground)
    add_parameter(out, &first, foreground_parameter(to.foreground));
  if (to.background >= 0 && to.background != before.background)
    add_parameter(out, &first, 40 + to.background);
  if (!first) output_char(out, 'm');
}

void output_formatted(output_buffer* out, const char* capability, int parameter) {
  char text[terminal_cap_size];
  if (terminal_caps_format(text, sizeof text, capability, parameter)) output_text(out, text);
}

// Any other terminal: reset, then each attribute with the terminal's own string.
void output_terminfo_change(output_buffer* out, const terminal_caps& caps,
                            const terminal_style& to) {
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
  if (profile.ansi_styles) {
    output_ansi_change(out, from, to);
    return false;
  }
  output_terminfo_change(out, profile.caps, to);
  return true;
}
