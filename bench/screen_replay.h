#pragma once
// The screens a program's bytes leave, read from a model terminal (libvterm), and the check that
// other bytes sent from the same point leave the same screen.

#include <string>

#include "least_bytes.h"

namespace screen_replay {

struct model {
  int rows, columns;
  bool utf8;  // the terminal decodes UTF-8; otherwise it has the Linux console's PC set
  std::string rmam, smam;  // the entry's margins off and on, whose last one sets the wrap mode
};

// What the terminal shows after bytes, sent to it from its reset.
least_bytes::terminal_state state_after(const model& m, const std::string& bytes);

// Whether replacement, sent after before, leaves what before + program leaves: every cell's
// look, the cursor's place and visibility, and with the option the terminal's own colours.
// The terminal first shows coloured text all over, so that nothing is taken for granted where
// before is empty. On a difference, *why says where.
bool same_screen(const model& m, const std::string& before, const std::string& program,
                 const std::string& replacement, bool default_pen, std::string* why);

}  // namespace screen_replay
