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

#include "console.h"
#include "console_backend.h"
#include "dos_clock.h"
#include "key_reader.h"
#include "late_update.h"
#include "output_buffer.h"
#include "outside_text.h"
#include "read_key.h"
#include "row_fold.h"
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
  int rows, columns;  // the terminal's size
  // The screen does not fit: the size message shows instead of the cells, naming this many rows
  // (0: no message shows), its last line on message_last_row (from 0).
  int message_rows;
  int message_last_row;
  bool started;
  bool repaint_due;  // a resize or a continue: the next paint is whole
  bool present_due;  // cells were presented that the terminal does not show yet
  // steady_milliseconds() when keep_shown last showed the cells.
  uint32_t kept_shown_at;
  // The last presentation: painted once no key is waiting, and again after a resize or a
  // continue.
  const screen_cell* cells;
  int cursor_column, cursor_row, cursor_type;
  screen_cell fitted[screen_cell_count];  // the cells as the terminal shows them (see row_fold.h)
  // While a late update waits (late_update.h): the painter as the terminal shows it without the
  // update, which out holds, and the give-back once the update is out.
  screen_painter painter_before_late;
  output_buffer late_give_back;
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
  // A terminal that does not report its size (0, as on a serial line) has the one of its
  // entry; one whose entry gives none either is taken to be large enough.
  const terminal_caps& caps = state.profile.caps;
  *rows = size.ws_row ? size.ws_row : caps.entry_rows ? caps.entry_rows : screen_rows;
  *columns = size.ws_col ? size.ws_col : caps.entry_columns ? caps.entry_columns : screen_columns;
}

// Hands the signal handlers the bytes that give the terminal back as the update in the output
// buffer leaves it; after the size message, the shell's prompt goes to a line of its own. Set
// before the update goes out: a signal that comes once the terminal shows it finds them ready.
void compose_give_back(output_buffer* bytes) {
  output_init(bytes, -1);
  painter_output_give_back(&state.painter, bytes);
  if (state.message_rows) {
    char place[terminal_cap_size];
    if (terminal_caps_format(place, sizeof place, state.profile.caps.place_cursor,
                             state.message_last_row, 0))
      output_text(bytes, place);
    output_text(bytes, "\r\n");
  }
}

void update_give_back() {
  output_buffer bytes;
  compose_give_back(&bytes);
  hold_set_give_back(bytes.bytes, bytes.length);
}

// Appends text broken into lines at spaces so that no line is longer than the terminal is wide;
// a word longer than that is left to the terminal's own wrapping. Returns how many line breaks it
// made.
int output_wrapped(output_buffer* out, const char* text, int columns) {
  int breaks = 0;
  int column = 0;
  while (*text) {
    while (*text == ' ')
      ++text;
    const int length = static_cast<int>(strcspn(text, " "));
    if (column > 0 && column + 1 + length > columns) {
      output_text(out, "\r\n");
      ++breaks;
      column = 0;
    } else if (column > 0) {
      output_char(out, ' ');
      ++column;
    }
    output_bytes(out, text, length);
    column = (column + length) % columns;
    text += length;
  }
  return breaks;
}

// The message names the size the screen needs (rows: those it cannot do without, see
// row_fold.h) and goes out whole on any width: the margins the painter turned off are turned on.
void show_size_message(int rows) {
  const terminal_caps& caps = state.profile.caps;
  output_buffer* out = &state.out;
  output_text(out, caps.exit_line_drawing);
  output_text(out, caps.exit_pc_charset);
  output_text(out, caps.exit_attributes);
  output_text(out, caps.margins_on);
  output_text(out, caps.clear_all);
  char text[96];
  snprintf(text, sizeof text, "This screen needs a terminal of at least %dx%d characters.",
           screen_columns, rows);
  int last_row = output_wrapped(out, text, state.columns) + 1;
  output_text(out, "\r\n");
  snprintf(text, sizeof text, "This one has %dx%d: please make it larger.", state.columns,
           state.rows);
  last_row += output_wrapped(out, text, state.columns);
  state.message_last_row = last_row < state.rows ? last_row : state.rows - 1;
  // The cursor on the message's first character, where a screen reader reads from.
  char home[terminal_cap_size];
  if (terminal_caps_format(home, sizeof home, caps.place_cursor, 0, 0)) output_text(out, home);
  painter_invalidate(&state.painter, state.rows, state.columns);
  state.message_rows = rows;
  update_give_back();
  output_flush(out);
}

// The cells as the terminal can show them, in state.fitted, with the cursor's row moved to
// match; false when the screen does not fit.
bool fit_screen(const screen_cell* cells, int* cursor_row) {
  if (state.columns < screen_columns) return false;
  row_fold fold;
  if (!fold_rows(cells, state.rows, state.fitted, &fold)) return false;
  if (*cursor_row >= 1 && *cursor_row <= screen_rows)
    *cursor_row = fold.shown_at[*cursor_row - 1] + 1;
  return true;
}

// Paints the cells into the output buffer with as few rows left out as the terminal needs;
// false, with nothing painted, when they do not fit.
bool paint_fitted(const screen_cell* cells, int cursor_column, int cursor_row, int cursor_type) {
  if (!fit_screen(cells, &cursor_row)) return false;
  state.message_rows = 0;
  painter_paint(&state.painter, state.fitted, cursor_column, cursor_row, cursor_type);
  return true;
}

// Shows the cells with as few rows left out as the terminal needs, or the size message.
void show(const screen_cell* cells, int cursor_column, int cursor_row, int cursor_type) {
  if (!paint_fitted(cells, cursor_column, cursor_row, cursor_type)) {
    const int rows = rows_needed(cells);
    if (state.message_rows != rows) show_size_message(rows);
    return;
  }
  update_give_back();
  output_flush(&state.out);
}

// The whole screen again, at the terminal's size now: at the start, and after a resize or a
// continue, when whatever the terminal shows is not what the painter last sent. Until the
// program has presented a screen, only a terminal too narrow for any gets the message.
void repaint_whole_screen() {
  state.repaint_due = false;
  terminal_size(&state.rows, &state.columns);
  painter_invalidate(&state.painter, state.rows, state.columns);
  state.message_rows = 0;
  if (state.cells)
    show(state.cells, state.cursor_column, state.cursor_row, state.cursor_type);
  else if (state.columns < screen_columns)
    show_size_message(screen_rows);  // no screen yet: the most a screen may need
}

// The update composed for a late show dropped: the painter back to what the terminal shows,
// and the presentation still to be painted.
void drop_late_update() {
  state.painter = state.painter_before_late;
  state.out.length = 0;
  state.present_due = true;
}

// Before anything else reaches the terminal: a late update that is still waiting never goes
// out, and the painter knows what the terminal shows.
void settle_late_update() {
  switch (late_update_settle()) {
    case late_update_outcome::none:
      return;
    case late_update_outcome::withheld:
      drop_late_update();
      return;
    case late_update_outcome::shown:
      break;
    case late_update_outcome::cut:
      state.repaint_due = true;
      break;
  }
  state.out.length = 0;
}

// Keys typed ahead are answered by one update: the cells are painted only once no key is
// waiting (paint_when_idle), not at each of the program's key waits.
void present(const screen_cell* cells, int cursor_column, int cursor_row, int cursor_type) {
  settle_late_update();
  if (hold_take_wakeup()) state.repaint_due = true;  // resized or continued while busy
  state.cells = cells;
  state.cursor_column = cursor_column;
  state.cursor_row = cursor_row;
  state.cursor_type = cursor_type;
  state.present_due = true;
}

// The key reader's idle hook: it is about to wait, so the terminal shows the last presentation
// (in the background: once the terminal is ours again, after the wake-up that brings it back).
// Also what shows a presentation at once.
void paint_when_idle() {
  settle_late_update();
  if (!hold_take_back()) return;
  if (state.repaint_due)
    repaint_whole_screen();
  else if (state.present_due)
    show(state.cells, state.cursor_column, state.cursor_row, state.cursor_type);
  state.present_due = false;
}

// Before work that may block: the terminal must not wait for the next key wait to show what the
// program shows now, but work that is over within the late update's moment needs nothing shown.
// A whole repaint, the size message and an update too large to hold back go out at once.
void show_now(const screen_cell* cells, int cursor_column, int cursor_row, int cursor_type) {
  present(cells, cursor_column, cursor_row, cursor_type);
  if (state.repaint_due || !hold_take_back()) {
    paint_when_idle();
    return;
  }
  state.painter_before_late = state.painter;
  state.out.fd = -1;  // the update is kept, not written
  const bool painted = paint_fitted(cells, cursor_column, cursor_row, cursor_type);
  state.out.fd = state.out_fd;
  // A full buffer did not take all of the update.
  if (!painted || state.out.length == output_buffer_size) {
    drop_late_update();
    paint_when_idle();
    return;
  }
  state.present_due = false;
  if (state.out.length == 0) return;  // the terminal shows it already
  compose_give_back(&state.late_give_back);
  late_update_start(state.out_fd, state.out.bytes, state.out.length, state.late_give_back.bytes,
                    state.late_give_back.length);
}

// During long work the screen follows a resize or a return to the foreground within 100 ms:
// shown again at most this often, a step of the work (a chunk of a copy) may take the rest.
constexpr uint32_t keep_shown_interval_ms = 50;

void keep_shown(const screen_cell* cells, int cursor_column, int cursor_row, int cursor_type) {
  if (late_update_waiting()) return;  // its moment shows the screen
  const uint32_t now = steady_milliseconds();
  if (now - state.kept_shown_at < keep_shown_interval_ms) return;
  state.kept_shown_at = now;
  present(cells, cursor_column, cursor_row, cursor_type);  // at once: the work goes on long
  paint_when_idle();
}

// Continued in the background: waits, touching nothing of the terminal, for a wake-up or for a
// short while. The terminal's foreground group is looked at again after it: bash's fg hands the
// terminal to a job that runs in the background without a continue.
void wait_in_background() {
  constexpr int recheck_ms = 100;
  pollfd wakeup = {hold_wake_fd(), POLLIN, 0};
  poll(&wakeup, 1, recheck_ms);
  hold_take_wakeup();
}

// Keys reach the program whatever shows, the size message too: ESC there does what it does on
// the screen underneath, and nothing typed is lost.
int next_key() {
  for (;;) {
    if (!hold_take_back()) {
      wait_in_background();
      state.repaint_due = true;
      continue;
    }
    int key = 0;
    switch (key_reader_next(&state.keys, hold_wake_fd(), &key)) {
      case key_event_key:
        return key;
      case key_event_wakeup:
        hold_take_wakeup();
        state.repaint_due = true;
        continue;
      case key_event_gone:
        // No one is left to answer: end as a hangup does; ESC, should the hangup be ignored.
        raise(SIGHUP);
        return key_escape;
    }
  }
}

void sound_bell() {
  settle_late_update();
  painter_leave_character_sets(&state.painter);
  output_text(&state.out, state.profile.caps.ring_bell[0] ? state.profile.caps.ring_bell : "\a");
  output_flush(&state.out);
}

constexpr console_backend terminal_console = {present, next_key, sound_bell, show_now, keep_shown};

void finish_at_exit() {
  terminal_backend_finish();
}

}  // namespace

bool terminal_backend_start(int in_fd, int out_fd, const char** reason) {
  static terminal_caps caps;
  static char why[160];
  char type[96];  // TERM as it may be shown: whatever it holds acts on no terminal
  escape_outside_text(type, sizeof type, getenv("TERM") ? getenv("TERM") : "");
  if (!terminal_caps_load(&caps, nullptr, out_fd)) {
    snprintf(why, sizeof why, "unknown terminal type \"%s\" (TERM)", type);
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
  terminal_size(&state.rows, &state.columns);
  painter_init(&state.painter, &state.profile, &state.out, state.rows, state.columns);
  key_reader_init(&state.keys, in_fd, state.profile.utf8, escape_wait_from(getenv("ESCDELAY")));
  state.keys.idle = paint_when_idle;
  state.cells = nullptr;
  state.message_rows = 0;
  state.repaint_due = false;
  state.present_due = false;
  update_give_back();
  repaint_whole_screen();
  static bool exit_hook_added = false;
  if (!exit_hook_added) exit_hook_added = atexit(finish_at_exit) == 0;
  state.started = true;
  console_set_backend(&terminal_console);
  return true;
}

void terminal_backend_finish() {
  if (!state.started) return;
  state.started = false;
  settle_late_update();
  console_set_backend(nullptr);
  if (!hold_take_back()) {  // ended in the background: the terminal is the shell's
    hold_end();
    return;
  }
  // The last screen, at the size the terminal has now; one that does not fit shows what does.
  int rows, columns;
  terminal_size(&rows, &columns);
  if (rows != state.rows || columns != state.columns || state.message_rows) {
    state.rows = rows;
    state.columns = columns;
    painter_invalidate(&state.painter, rows, columns);
  }
  const screen_cell* cells = console_cells();
  int cursor_row = console_cursor_row();
  if (fit_screen(cells, &cursor_row)) cells = state.fitted;
  painter_paint_last(&state.painter, cells, console_cursor_column(), cursor_row,
                     console_cursor_type());
  painter_output_exit(&state.painter, &state.out);
  output_flush(&state.out);
  hold_end();
}
