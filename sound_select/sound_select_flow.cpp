// The digitized selector's main flow: list the driver programs, let the user pick one, and
// leave "SOUNDSEL.BAT" for the install chain.

#include "console.h"
#include "critical_error.h"
#include "demo_screen.h"
#include "exit_status.h"
#include "selection_screen.h"
#include "sound_batch.h"
#include "sound_select.h"

namespace sound_select {

namespace {

// Kept to the end of the run and never freed: the program's end releases it. At file scope so
// the block stays reachable until then.
char* driver_descriptions = nullptr;

// The result of closing the batch file, as DOS keeps it: 0, or the low 8 bits of -1. The same
// rule holds after ESC, so a "CLS" batch that could not be written does not pass unnoticed.
int batch_exit_status(int closed) {
  return closed == 0 ? exit_ok : exit_batch_failed;
}

}  // namespace

int run_sound_select() {
  char driver_names[driver_name_capacity][driver_name_size];

  install_critical_error_handler();
  _setcursortype(no_cursor);
  const int16_t count = scan_digital_drivers(driver_names, &driver_descriptions);

  draw_title_screen("Digitized Sound Driver Selection Menu");
  draw_list_box();
  const int16_t chosen_index = run_driver_list(driver_descriptions, count);
  clear_driver_box(default_driver_box);

  // Only an index of a listed driver names a file; anything else takes the cancel path.
  const bool cancelled = chosen_index < 0 || chosen_index >= count;
  clear_hint();
  if (!cancelled) {
    // The screen stays as it is: the batch file's commands run over the title screen.
    return batch_exit_status(write_driver_batch(driver_names[chosen_index]));
  }
  const int closed = write_cancel_batch();
  show_plain_screen();
  return batch_exit_status(closed);
}

}  // namespace sound_select
