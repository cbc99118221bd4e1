// The recording backend and the exit hook that writes what a run leaves.

#include "run_recording.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "console.h"
#include "console_backend.h"
#include "screen_file.h"

namespace {

constexpr int cannot_record = 70;  // the recorder's own failure: no usable recording

struct recording {
  std::filesystem::path out;
  std::vector<int> keys;
  size_t next_key = 0;
  int screens_written = 0;
  std::string last_screen;  // the screen file of the last present
  bool ran_out = false;
};

recording& state() {
  static recording r;
  return r;
}

// A recording that cannot be written is no recording: say why and end at once, so the
// comparison finds no exit.txt.
void write_or_die(const std::filesystem::path& file, const std::string& bytes) {
  if (write_whole_file(file, bytes)) return;
  fprintf(stderr, "screen_recorder: cannot write %s\n", file.c_str());
  _exit(cannot_record);
}

void write_next_screen() {
  recording& r = state();
  write_or_die(r.out / "screens" / screen_file_name(r.screens_written++), r.last_screen);
}

void write_exit_file(int status, bool ran_out) {
  const std::string line =
      "status=" + std::to_string(status) + " ranout=" + (ran_out ? "1" : "0") + "\n";
  write_or_die(state().out / "exit.txt", line);
}

void keep_screen(const screen_cell* cells, int cursor_column, int cursor_row, int cursor_type) {
  state().last_screen = screen_file_bytes(cells, cursor_column, cursor_row, cursor_type);
}

int serve_next_key() {
  recording& r = state();
  write_next_screen();
  if (r.next_key < r.keys.size()) return r.keys[r.next_key++];
  r.ran_out = true;
  write_exit_file(ran_out_status, true);
  exit(ran_out_status);
}

void no_bell() {}

constexpr console_backend recording_backend = {keep_screen, serve_next_key, no_bell};

// Runs on every exit() with the status it was given; dos_exit has presented the screen just
// before, so the kept screen is the final one.
void write_final_state(int status, void*) {
  if (state().ran_out) return;
  write_next_screen();
  write_exit_file(status & 0xFF, false);
}

}  // namespace

void start_recording(const std::filesystem::path& out, std::vector<int> keys) {
  recording& r = state();
  r = recording{};
  r.out = out;
  r.keys = std::move(keys);
  std::filesystem::create_directories(out / "screens");
  console_reset();
  keep_screen(console_cells(), console_cursor_column(), console_cursor_row(),
              console_cursor_type());
  console_set_backend(&recording_backend);
  on_exit(write_final_state, nullptr);
}
