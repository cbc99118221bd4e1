#pragma once
// What the terminal can do, read from its terminfo entry: the few strings and flags the
// backend uses, copied into fixed fields (padding removed) so nothing else needs terminfo.

constexpr int terminal_cap_size = 96;
constexpr int terminal_line_drawing_size = 128;

struct terminal_caps {
  char place_cursor[terminal_cap_size];                 // cup, parameters row and column from 0
  char clear_all[terminal_cap_size];                    // clear
  char exit_attributes[terminal_cap_size];              // sgr0
  char bold[terminal_cap_size];                         // bold
  char blink[terminal_cap_size];                        // blink
  char reverse[terminal_cap_size];                      // rev
  char foreground_colour[terminal_cap_size];            // setaf, parameter the colour
  char background_colour[terminal_cap_size];            // setab
  char hide_cursor[terminal_cap_size];                  // civis
  char show_cursor[terminal_cap_size];                  // cnorm
  char strong_cursor[terminal_cap_size];                // cvvis
  char cursor_style[terminal_cap_size];                 // Ss, parameter the DECSCUSR shape
  char reset_cursor_style[terminal_cap_size];           // Se
  char enter_line_drawing[terminal_cap_size];           // smacs
  char exit_line_drawing[terminal_cap_size];            // rmacs
  char enable_line_drawing[terminal_cap_size];          // enacs: designates the set smacs selects
  char line_drawing_pairs[terminal_line_drawing_size];  // acsc: VT100 letter, terminal's byte
  char enter_pc_charset[terminal_cap_size];             // smpch: bytes show as code page 437
  char exit_pc_charset[terminal_cap_size];              // rmpch
  char erase_characters[terminal_cap_size];             // ech, parameter the count
  char erase_line_end[terminal_cap_size];               // el: from the cursor to the row's end
  char margins_off[terminal_cap_size];                  // rmam
  char margins_on[terminal_cap_size];                   // smam
  char scrolling_region[terminal_cap_size];             // csr, parameters top and bottom row from 0
  char line_feed_scroll[terminal_cap_size];  // ind: at the region's bottom, scrolls it up
  char reverse_scroll[terminal_cap_size];    // ri: at the region's top, scrolls it down
  char scroll_lines[terminal_cap_size];      // indn, parameter the count: scrolls the region up
  char reverse_lines[terminal_cap_size];     // rin: scrolls the region down
  char line_delete[terminal_cap_size];       // dl1: the rows below the cursor's move up one
  char line_insert[terminal_cap_size];       // il1: the cursor's row and those below move down
  char lines_delete[terminal_cap_size];      // dl, parameter the count
  char lines_insert[terminal_cap_size];      // il
  char ring_bell[terminal_cap_size];         // bel
  char repeat_character[terminal_cap_size];  // rep, parameters the character and the count
  int colours;                               // colors, 0 when absent
  int entry_rows, entry_columns;             // lines and cols as the entry gives them, 0: none
  bool background_erase;                     // bce: erasing fills with the current background
  bool auto_margins;                         // am
  bool newline_glitch;                       // xenl: the last column does not wrap at once
};

// Reads the entry of terminal_type (null: $TERM). Returns false, caps cleared, when there is
// no such entry. fd is the terminal the entry is for, or -1.
bool terminal_caps_load(terminal_caps* caps, const char* terminal_type, int fd);

// Instantiates a parameterized capability into out (size bytes, with a terminating zero) and
// returns its length, 0 when the capability is empty or too long.
int terminal_caps_format(char* out, int size, const char* capability, int first, int second = 0);
