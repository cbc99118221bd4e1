#pragma once
// The batch files that the programs leave for the install chain.

// Writes lines (each ending in a line feed; the list ends with a null) to name as a text-mode
// stream: a new file, or an existing one replaced whole, each line feed turned into CR LF and
// no Ctrl-Z at the end. Returns the result of closing it: 0, or -1 when it could not be
// created, a write failed or the close failed.
int write_batch_file(const char* name, const char* const* lines);
