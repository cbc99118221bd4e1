// sound_select: the digitized sound driver selector of the demo and install disk.

#include "program_run.h"
#include "sound_select.h"

int main(int argument_count, char** arguments) {
  return run_program(sound_select_about, run_sound_select, argument_count, arguments);
}
