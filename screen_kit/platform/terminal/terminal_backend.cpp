// The terminal backend: the console's presentation and keys on a terminal.

#include "terminal_backend.h"

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console.h"
#include "console_backend.h"
#include "key_reader.h"
#include "output_buffer.h"
#include "screen_painter.h"
#include "terminal_caps.h"
#include "terminal_hold.h"
#include "terminal_profile.h"

namespace {

struct backend_state {
  int out_fd;
  terminal_profile profile;
  output_buffer out;
  screen_painter painter;
  key_reader keys;
  bool too_small;  // the terminal is smaller than the screen: a message instead of the cells
  bool started;
  bool repaint_due;  // a resize or a continue: the next paint is whole
  // The last presentation, for redrawing after a resize or a continue.
  const screen_cell* cells;
  int cursor_column, cursor_row, cursor_type;
};

backend_state state;

bool locale_is_utf8() {
  char previous[64];
  snprintf(previous, sizeof previous, "%s", setlocale(LC_CTYPE, nullptr));
  setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = strcmp(codeset, "UTF-8") == 0 || strcmp(codeset, "utf8") == 0;
  setlocale(LC_CTYPE, previous);  // the programs themselves run in the C locale
  return utf8;
}

void terminal_size(int* rows, int* columns) {
  winsize size;
  memset(&size, 0, sizeof size);
  ioctl(state.out_fd, TIOCGWINSZ, &size);
  // A terminal that does not know its size (0) is taken to be large enough.
  *rows = size.ws_row ? size.ws_row : screen_rows;
  *columns = size.ws_col ? size.ws_col : screen_columns;
}

// Hands the signal handlers the bytes that give the terminal back as it now shows; after the
// size message, the shell's prompt goes to a line of its own.
void update_give_back() {
  output_buffer bytes;
  output_init(&bytes, -1);
  painter_output_exit(&state.painter, &bytes);
  if (state.too_small) output_text(&bytes, "\r\n");
  hold_set_give_back(bytes.bytes, bytes.length);
}

void show_size_message(int rows, int columns) {
  output_buffer* out = &state.out;
  output_text(out, state.profile.caps.exit_attributes);
  output_text(out, state.profile.caps.clear_all);
  char text[160];
  snprintf(text, sizeof text,
           "This program needs a terminal of at least %dx%d characters.\r\n"
           "This one has %dx%d: please make it larger.",
           screen_columns, screen_rows, columns, rows);
  output_text(out, text);
  output_flush(out);
  painter_invalidate(&state.painter, rows, columns);
  update_give_back();
}

// Takes the terminal's size again after a resize or a stop; the next paint is whole.
void take_new_size() {
  int rows, columns;
  terminal_size(&rows, &columns);
  state.too_small = rows < screen_rows || columns < screen_columns;
  if (state.too_small)
    show_size_message(rows, columns);
  else
    painter_invalidate(&state.painter, rows, columns);
}

void paint(const screen_cell* cells, int cursor_column, int cursor_row, int cursor_type) {
  painter_paint(&state.painter, cells, cursor_column, cursor_row, cursor_type);
  output_flush(&state.out);
  update_give_back();
}

// The whole screen again, after a resize or a continue: whatever the terminal shows now, it is
// not what the painter last sent.
void repaint_whole_screen() {
  state.repaint_due = false;
  take_new_size();
  if (!state.too_small && state.cells)
    paint(state.cells, state.cursor_column, state.cursor_row, state.cursor_type);
}

// Whether a resize or a continue was signalled since the last look (the pipe is drained).
bool wakeup_pending() {
  pollfd ready = {hold_wake_fd(), POLLIN, 0};
  if (poll(&ready, 1, 0) <= 0) return false;
  char bytes[64];
  while (read(hold_wake_fd(), bytes, sizeof bytes) > 0) {
  }
  return true;
}

void present(const screen_cell* cells, int cursor_column, int cursor_row, int cursor_type) {
  if (wakeup_pending()) state.repaint_due = true;  // resized or continued while busy
  state.cells = cells;
  state.cursor_column = cursor_column;
  state.cursor_row = cursor_row;
  state.cursor_type = cursor_type;
  if (!hold_take_back()) return;  // in the background: drawn once the terminal is ours again
  if (state.repaint_due)
    repaint_whole_screen();
  else if (!state.too_small)
    paint(cells, cursor_column, cursor_row, cursor_type);
}

// Continued in the background: waits, touching nothing of the terminal, for a wake-up or for a
// short while. The terminal's foreground group is looked at again after it: bash's fg hands the
// terminal to a job that runs in the background without a continue.
void wait_in_background() {
  constexpr int recheck_ms = 100;
  pollfd wakeup = {hold_wake_fd(), POLLIN, 0};
  poll(&wakeup, 1, recheck_ms);
  wakeup_pending();
}

int next_key() {
  for (;;) {
    if (!hold_take_back()) {
      wait_in_background();
      state.repaint_due = true;
      continue;
    }
    if (state.repaint_due) repaint_whole_screen();
    int key = 0;
    switch (key_reader_next(&state.keys, hold_wake_fd(), &key)) {
      case key_event_key:
        if (state.too_small) continue;  // the user cannot see what the key would act on
        return key;
      case key_event_wakeup:
        state.repaint_due = true;
        continue;
      case key_event_gone:
        // No one is left to answer: end as a hangup does; ESC, should the hangup be ignored.
        raise(SIGHUP);
        return 27;
    }
  }
}

void sound_bell() {
  output_text(&state.out, state.profile.caps.ring_bell[0] ? state.profile.caps.ring_bell : "\a");
  output_flush(&state.out);
}

constexpr console_backend terminal_console = {present, next_key, sound_bell};

void finish_at_exit() {
  terminal_backend_finish();
}

}  // namespace

bool terminal_backend_start(int in_fd, int out_fd, const char** reason) {
  static terminal_caps caps;
  static char why[128];
  const char* type = getenv("TERM");
  if (!terminal_caps_load(&caps, nullptr, out_fd)) {
    snprintf(why, sizeof why, "unknown terminal type \"%s\" (TERM)", type ? type : "");
    *reason = why;
    return false;
  }
  if (!caps.place_cursor[0] || !caps.clear_all[0]) {
    snprintf(why, sizeof why, "terminal type \"%s\" cannot place the cursor", type);
    *reason = why;
    return false;
  }
  if (!hold_begin(in_fd, out_fd)) {
    *reason = "cannot set the terminal's modes";
    return false;
  }
  state.out_fd = out_fd;
  terminal_profile_init(&state.profile, caps, locale_is_utf8(), true);
  output_init(&state.out, out_fd);
  int rows, columns;
  terminal_size(&rows, &columns);
  painter_init(&state.painter, &state.profile, &state.out, rows, columns);
  key_reader_init(&state.keys, in_fd, state.profile.utf8, escape_wait_from(getenv("ESCDELAY")));
  state.cells = nullptr;
  state.too_small = false;
  state.repaint_due = false;
  update_give_back();
  take_new_size();
  static bool exit_hook_added = false;
  if (!exit_hook_added) exit_hook_added = atexit(finish_at_exit) == 0;
  state.started = true;
  console_set_backend(&terminal_console);
  return true;
}

void terminal_backend_finish() {
  if (!state.started) return;
  state.started = false;
  console_set_backend(nullptr);
  if (!hold_take_back()) {  // ended in the background: the terminal is the shell's
    hold_end();
    return;
  }
  int rows, columns;
  terminal_size(&rows, &columns);
  if (state.too_small) painter_invalidate(&state.painter, rows, columns);  // what fits of it
  painter_paint(&state.painter, console_cells(), console_cursor_column(), console_cursor_row(),
                console_cursor_type());
  painter_output_exit(&state.painter, &state.out);
  output_flush(&state.out);
  hold_end();
}
