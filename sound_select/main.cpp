// sound_select: the digitized sound driver selector of the demo and install disk.

#include "program_run.h"
#include "sound_select.h"

int main(int argument_count, char** arguments) {
  return run_program(sound_select::sound_select_about, sound_select::run_sound_select,
                     argument_count, arguments);
}
