#pragma once
// The file that the search delivered last, opened for reading as it was delivered: the search
// takes the file's details from the descriptor (fstat) instead of from a look at its name, and
// an open for reading of exactly that name, as the very next service call, takes the descriptor
// over. A scan that opens each file it finds then costs an open, the check, a read and a close
// a file. Every other call closes it first: no call of this program comes between the open made
// for the search and the open that takes it, so what it opened is what that open would find.

#include <sys/stat.h>

// Keeps descriptor, open on path (the directory and name as the search has them) for reading,
// with what fstat told of it. A descriptor kept before is closed.
void keep_delivered_file(int descriptor, const char* path, const struct stat& info);

// The kept descriptor and what fstat told of it when path is the path it was kept under (it is
// not kept any more then), else -1.
int take_delivered_file(const char* path, struct stat* info);

// Closes the kept descriptor, if there is one.
void forget_delivered_file();
