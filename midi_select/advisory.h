#pragma once
// The warning shown before the PC speaker and Tandy drivers are installed: their playback
// cannot do justice to the demo's music.

namespace midi_select {

enum advisory_kind { no_advisory, tandy_advisory, pc_speaker_advisory };

// By the chosen driver's file name, compared byte for byte ("TANDY.ADV", "PCSPKR.ADV").
advisory_kind advisory_for(const char* driver_file_name);
// The magenta panel at columns 5 to 76, rows 7 to 18 with the kind's lines from row 9; waits
// for any one key, then blanks the panel in white on blue. Nothing for no_advisory.
void show_advisory(advisory_kind kind);

}  // namespace midi_select
