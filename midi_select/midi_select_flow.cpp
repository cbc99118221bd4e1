// The MIDI selector's main flow: list the drivers described in the current directory, let
// the user pick one, install it as "VELTRO.ADV" and leave "MIDISEL.BAT" for the install chain.
// Each step runs once, in this order, whatever a file operation's outcome: a DOS error the user
// can remedy is handled by the disk error prompt inside the failing call, and what other
// failures leave behind is told to the install chain by the exit status alone.

#include "advisory.h"
#include "console.h"
#include "critical_error.h"
#include "demo_screen.h"
#include "exit_status.h"
#include "file_copy.h"
#include "list_box.h"
#include "midi_batch.h"
#include "midi_select.h"

namespace midi_select {

namespace {

// The kit's loader always loads the driver under this one name.
constexpr char installed_driver_name[] = "VELTRO.ADV";

// A batch file that is missing or incomplete matters most: the chain runs it next. Then a
// driver that is missing, or only partly in place, under the loader's name.
int run_exit_status(int batch_closed, int driver_copied) {
  if (batch_closed != 0) return exit_batch_failed;
  if (driver_copied != 0) return exit_copy_failed;
  return exit_ok;
}

}  // namespace

int run_midi_select() {
  install_critical_error_handler();
  _setcursortype(no_cursor);
  const int16_t count = scan_midi_drivers();

  draw_title_screen("Midi Driver Selection Menu");
  const driver_box box = size_list_box(count);
  draw_list_box(box);
  const int16_t chosen_index = run_driver_list(box, count);
  clear_driver_box(box);
  clear_hint();

  int driver_copied = 0;  // nothing to copy after ESC
  int batch_closed;
  // The list returns -1 for ESC and otherwise a listed index; the range test keeps the table
  // from being indexed outside it whatever the list returns.
  if (chosen_index < 0 || chosen_index >= count) {
    batch_closed = write_cancel_batch();
  } else {
    const midi_driver_entry& chosen = midi_drivers[chosen_index];
    show_advisory(advisory_for(chosen.file_name));
    // A missing driver file copies nothing and leaves "VELTRO.ADV" as it was. The loader's
    // batch is written all the same; the exit status tells the chain the driver is not in place.
    driver_copied = copy_files(chosen.file_name, installed_driver_name);
    batch_closed = write_driver_batch();
  }

  show_plain_screen();
  return run_exit_status(batch_closed, driver_copied);
}

}  // namespace midi_select
