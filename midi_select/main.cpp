// midi_select: the MIDI driver selector of the demo and install disk.

#include "midi_select.h"
#include "program_run.h"

int main(int argument_count, char** arguments) {
  return run_program(midi_select::midi_select_about, midi_select::run_midi_select, argument_count,
                     arguments);
}
