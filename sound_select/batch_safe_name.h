#pragma once
// Which file names may stand in the driver line of the batch file that the install chain
// runs next.

// True when every character of name is one that DOS allows in a file name and that no batch
// interpreter treats specially. '%' (variable expansion), and '&', '^', '!', '(' and ')' (special
// to later command interpreters) are left out, as are lower-case letters and bytes above 127,
// which the directory search never delivers.
bool is_batch_safe_name(const char* name);
