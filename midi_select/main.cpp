// midi_select: the MIDI driver selector of the demo and install disk.

#include "midi_select.h"
#include "terminal_run.h"

int main() {
  return terminal_run(run_midi_select);
}
