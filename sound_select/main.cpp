// sound_select: the digitized sound driver selector of the demo and install disk.

#include "program_run.h"
#include "sound_select.h"

int main() {
  return run_program(sound_select::run_sound_select);
}
