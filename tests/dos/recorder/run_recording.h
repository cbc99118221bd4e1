#pragma once
// Records a run of a program's flow in the layout the DOS key feeder leaves (see screen_file.h):
// out/screens/NNN.scr, one per key wait and one for the final screen, and out/exit.txt with
// "status=<n> ranout=<0|1>".

#include <filesystem>
#include <vector>

// What exit.txt says when the key script ran out; the same number the DOS key feeder ends the
// program with then.
constexpr int ran_out_status = 238;

// Installs a console backend that keeps every screen presented and, at each key wait, writes it
// as the next screen file and serves the next of keys (read_key codes). The wait that finds keys
// used up writes its screen and exit.txt with ranout=1, then ends the process. Every other way
// out of the process (dos_exit after the flow, fatal_exit, a terminate answer at the disk error
// prompt) writes the final screen and exit.txt with the exit status. out must exist and stay
// reachable after a change of directory (an absolute path).
void start_recording(const std::filesystem::path& out, std::vector<int> keys);
