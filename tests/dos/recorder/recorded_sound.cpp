// The digitized selector's recorder runs its flow.

#include "recorded_flow.h"
#include "sound_select.h"

int recorded_flow() {
  return sound_select::run_sound_select();
}
