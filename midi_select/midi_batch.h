#pragma once
// "MIDISEL.BAT", the batch file that the install chain runs after the MIDI selector. Written as
// a text-mode stream: a new file, or an existing one replaced whole; lines end in CR LF.
// Both writers return the result of closing it: 0, or -1 when it could not be created, a write
// failed or the close failed.

namespace midi_select {

// "VELTRO 64>NUL" (the kit's loader), then "PART3": 22 bytes.
int write_driver_batch();
// "CLS" alone, the demo cancelled: 5 bytes.
int write_cancel_batch();

}  // namespace midi_select
