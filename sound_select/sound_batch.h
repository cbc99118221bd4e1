#pragma once
// "SOUNDSEL.BAT", the batch file that the install chain runs after the digitized selector.
// Both writers replace any existing file whole and return the result of closing it: 0, or -1
// when it could not be created, a write failed or the close failed.

namespace sound_select {

// The chosen driver's line (the name, unchanged, then ">NUL"), then "PART2".
int write_driver_batch(const char* driver_name);
// "CLS" alone: the demo was cancelled.
int write_cancel_batch();

}  // namespace sound_select
