#pragma once
// The files the program has open for writing (dos_handles.cpp notes them), so that a terminate
// answer at the disk error prompt leaves none half-done. A write that DOS gives up may already
// have taken clusters for the bytes it did not write; closing the handle at exit writes the
// directory entry with the length the file has but keeps those clusters in its chain, which a
// disk check reports as a lost part of the file.

#include <stdint.h>

// Files opened or created for writing; a closed handle is forgotten.
void note_written_file(uint16_t handle);
void forget_written_file(uint16_t handle);

// Each noted file cut at its length (a write of 0 bytes at its end gives every cluster past it
// back) and closed. For the end of the program after terminate, outside the critical-error
// handler: DOS takes no file service inside it.
void cut_written_files_to_length();
