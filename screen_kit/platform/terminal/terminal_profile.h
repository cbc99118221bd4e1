#pragma once
// How the backend talks to one terminal: its capabilities and the choices made from them
// (colours, character set, which short forms of sequences it may use).

#include "terminal_caps.h"

enum colour_mode {
  colours_16,    // the 16 colours as they are: bright foregrounds are colours 8-15
  colours_8,     // 8 colours: bright foregrounds in bold
  colours_none,  // reverse video where the background is the lighter colour, bold for bright
};

struct terminal_profile {
  terminal_caps caps;
  bool utf8;        // glyphs as UTF-8; otherwise the PC set, or ASCII and the line-drawing set
  bool pc_charset;  // not UTF-8, and the entry has the PC set: code page 437 bytes as they are
  colour_mode colours;
  bool ansi_moves;  // cursor moves in the standard forms, so short relative ones are safe
  // Every SGR string of the entry (bold, blink, reverse, each colour) has the form ESC [
  // parameters m, so one sequence carries several: their parameters joined with ';'.
  bool joined_styles;
  bool empty_reset;    // the entry resets with ESC [ m: an empty parameter resets (ESC [ ; 1 m)
  bool linefeed_down;  // LF moves one row down in the same column (no output translation)
  bool erases;         // ECH and EL in the standard forms erase characters and the row's end
  bool erase_fills;    // erasing and clearing fill with the current background (bce, colours)
  bool repeats;        // REP in the standard form repeats the glyph just sent
  // The last column wraps at once (am without xenl) and the entry turns its margins off: the
  // painter does, so that the bottom right cell can be written. A terminal that waits to wrap
  // keeps its margins, and has nothing to turn back on at the end.
  bool margins_off;
  char line_drawing[128];  // VT100 letter -> byte to send in the line-drawing set; 0: none
};

// Whether text is an SGR sequence whose parameters can join another's: ESC [ parameters m,
// the parameters digits and ';'.
bool is_sgr_sequence(const char* text);

// Pre: caps loaded. linefeed_down: the caller has turned the terminal's output translation off.
void terminal_profile_init(terminal_profile* profile, const terminal_caps& caps, bool utf8,
                           bool linefeed_down);
