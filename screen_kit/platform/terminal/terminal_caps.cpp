// Terminal capabilities from terminfo.

#include "terminal_caps.h"

#include <curses.h>  // use_env
#include <string.h>
#include <term.h>

namespace {

// Copies a capability without its padding specifications ("$<5>"), which only slow terminals
// need and which a terminal would otherwise show as text. Too long: left empty.
void copy_without_padding(char* out, int size, const char* text) {
  // Emptied first, so that each early return below leaves a valid empty string, which the rest of
  // the code takes as "capability absent".
  out[0] = 0;
  // tigetstr returns null for a capability the entry lacks and -1 cast to a pointer for a name
  // that is no string capability; neither may be read.
  if (!text || text == reinterpret_cast<const char*>(-1)) return;
  int length = 0;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = strchr(p, '>');
      if (end) {
        // The loop's own increment then steps past the '>'. A "$<" with no '>' after it is copied
        // as ordinary text.
        p = end;
        continue;
      }
    }
    // Keeps one byte for the terminating zero: a field of 96 takes 95 bytes, and a 96th empties
    // it, since half a sequence would garble the terminal's input.
    if (length == size - 1) {
      out[0] = 0;
      return;
    }
    out[length++] = *p;
  }
  out[length] = 0;
}

// The size is deduced from the array, so the longer acsc field and the others each get their own
// limit.
template <int size>
void copy_string(char (&out)[size], const char* name) {
  copy_without_padding(out, size, tigetstr(name));
}

// tigetflag gives -1 for a name that is no flag, which must not count as true.
bool has_flag(const char* name) {
  return tigetflag(name) > 0;
}

}  // namespace

bool terminal_caps_load(terminal_caps* caps, const char* terminal_type, int fd) {
  memset(caps, 0, sizeof *caps);
  int error = 0;
  use_env(FALSE);  // lines and cols as the entry has them, not the terminal's size nor $LINES
  // With an error pointer passed, setupterm returns on failure instead of printing a message and
  // exiting.
  if (setupterm(terminal_type, fd, &error) != 0) return false;
  copy_string(caps->place_cursor, "cup");
  copy_string(caps->clear_all, "clear");
  copy_string(caps->exit_attributes, "sgr0");
  copy_string(caps->bold, "bold");
  copy_string(caps->blink, "blink");
  copy_string(caps->reverse, "rev");
  copy_string(caps->foreground_colour, "setaf");
  copy_string(caps->background_colour, "setab");
  copy_string(caps->hide_cursor, "civis");
  copy_string(caps->show_cursor, "cnorm");
  copy_string(caps->strong_cursor, "cvvis");
  copy_string(caps->cursor_style, "Ss");
  copy_string(caps->reset_cursor_style, "Se");
  copy_string(caps->enter_line_drawing, "smacs");
  copy_string(caps->exit_line_drawing, "rmacs");
  copy_string(caps->enable_line_drawing, "enacs");
  copy_string(caps->line_drawing_pairs, "acsc");
  copy_string(caps->enter_pc_charset, "smpch");
  copy_string(caps->exit_pc_charset, "rmpch");
  copy_string(caps->erase_characters, "ech");
  copy_string(caps->erase_line_end, "el");
  copy_string(caps->margins_off, "rmam");
  copy_string(caps->margins_on, "smam");
  copy_string(caps->scrolling_region, "csr");
  copy_string(caps->line_feed_scroll, "ind");
  copy_string(caps->reverse_scroll, "ri");
  copy_string(caps->scroll_lines, "indn");
  copy_string(caps->reverse_lines, "rin");
  copy_string(caps->line_delete, "dl1");
  copy_string(caps->line_insert, "il1");
  copy_string(caps->lines_delete, "dl");
  copy_string(caps->lines_insert, "il");
  copy_string(caps->ring_bell, "bel");
  copy_string(caps->repeat_character, "rep");
  const int colours = tigetnum("colors");
  // Absent numbers come back negative and are stored as 0.
  caps->colours = colours > 0 ? colours : 0;
  const int entry_lines = tigetnum("lines"), entry_columns = tigetnum("cols");
  caps->entry_rows = entry_lines > 0 ? entry_lines : 0;
  caps->entry_columns = entry_columns > 0 ? entry_columns : 0;
  caps->background_erase = has_flag("bce");
  caps->auto_margins = has_flag("am");
  caps->newline_glitch = has_flag("xenl");
  // This frees the entry that tigetstr's pointers lead into, so it has to follow the last lookup.
  del_curterm(cur_term);  // everything needed is copied
  return true;
}

int terminal_caps_format(char* out, int size, const char* capability, int first, int second) {
  out[0] = 0;
  if (!capability[0]) return 0;
  // The result lies in a buffer that the next call reuses, hence the copy at once. With cup as
  // "\x1b[%i%p1%d;%p2%dH", first 4 and second 9 give "\x1b[5;10H", length 7.
  char* text = tiparm(capability, first, second);
  if (!text) return 0;
  copy_without_padding(out, size, text);
  return static_cast<int>(strlen(out));
}
