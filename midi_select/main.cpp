// midi_select: the MIDI driver selector of the demo and install disk.

#include "midi_select.h"
#include "program_run.h"

int main() {
  return run_program(midi_select::run_midi_select);
}
