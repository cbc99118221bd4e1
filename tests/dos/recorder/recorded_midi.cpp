// The MIDI selector's recorder runs its flow.

#include "midi_select.h"
#include "recorded_flow.h"

int recorded_flow() {
  return midi_select::run_midi_select();
}
