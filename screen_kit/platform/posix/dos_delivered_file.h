#pragma once
// The match that the search delivered last, and where the search found it: an open for reading
// of the name the search delivered (its directory as the search was given it, and the DOS name),
// as the very next service call, opens the entry the search took the match from, without another
// lookup of the name. A scan that opens each file it finds then costs, whatever the case of the
// names, the search's look at the name, an open, the check on the descriptor, the reads and a
// close a file; a match that nobody reads is never opened. Every other call forgets the match
// first: no call of this program comes between the search and the open that takes it, so the
// name leads where the search found it, and what is there now is told by the open's descriptor.

#include "dos_path.h"

// Remembers that the search delivered the DOS name directory + name (the search's directory as
// given, then the delivered name) from the entry at listed_path. What was remembered before is
// forgotten; so is a path that does not fit.
void keep_delivered_file(const char* directory, const char* name, const char* listed_path);

// The entry's path in listed when dos_path is the DOS name the search delivered last (it is
// then forgotten), else false.
bool take_delivered_file(const char* dos_path, host_path* listed);

void forget_delivered_file();
