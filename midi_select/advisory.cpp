// The advisory panel and its texts.

#include "advisory.h"

#include <string.h>

#include "console.h"
#include "panel.h"
#include "read_key.h"
#include "text_colour.h"

namespace midi_select {

namespace {

constexpr int16_t panel_left = 5, panel_top = 7, panel_right = 76, panel_bottom = 18;
// The text window inside the panel: 68 columns, wide enough for the longest line (66).
constexpr int text_left = 7, text_top = 9, text_right = 74, text_bottom = 16;
constexpr int16_t continue_row = 17;

// Each line is written with its CR LF, which brings the cursor to the window's left column on
// the next row.
const char* const tandy_lines[] = {
    "Tandy only supports 3 channels of music playback.  Music files in\r\n",
    "this demo are not designed for Tandy playback, and therefore won't\r\n",
    "sound very good.\r\n",
    nullptr,
};

const char* const pc_speaker_lines[] = {
    "IBM speaker music playback works on only ONE channel.  The music\r\n",
    "files in this demo were not designed for PC speaker playback, and\r\n",
    "therefore won't sound very good.  Music files that keep the entire\r\n",
    "melody on a single channel will play back as simple tunes out of\r\n",
    "the PC speaker.\r\n",
    nullptr,
};

void write_lines(const char* const* lines) {
  window(text_left, text_top, text_right, text_bottom);
  for (; *lines != nullptr; ++lines)
    cputs(*lines);
  window(1, 1, screen_columns, screen_rows);
}

}  // namespace

advisory_kind advisory_for(const char* driver_file_name) {
  if (strcmp(driver_file_name, "TANDY.ADV") == 0) return tandy_advisory;
  if (strcmp(driver_file_name, "PCSPKR.ADV") == 0) return pc_speaker_advisory;
  return no_advisory;
}

void show_advisory(advisory_kind kind) {
  if (kind == no_advisory) return;
  draw_panel(panel_left, panel_top, panel_right, panel_bottom, magenta, white, "Attention!",
             double_frame);
  write_lines(kind == tandy_advisory ? tandy_lines : pc_speaker_lines);
  write_centred(continue_row, "Press any key to continue.");
  console_set_focus(text_left, text_top);  // the first line of the message
  read_key();                              // any key closes it; an extended key counts once
  console_set_focus(0, 0);
  clear_region(panel_left, panel_top, panel_right, panel_bottom, blue, white);
}

}  // namespace midi_select
