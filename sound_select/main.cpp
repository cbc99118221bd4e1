// sound_select: the digitized sound driver selector of the demo and install disk.

#include "sound_select.h"
#include "terminal_run.h"

int main() {
  return terminal_run(run_sound_select);
}
