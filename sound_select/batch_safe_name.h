#pragma once
// Which file names may stand in the driver line of the batch file that the install chain
// runs next.

namespace sound_select {

// True when the name can start that line unchanged and run the file of that name: every
// character is a letter, a digit or a punctuation mark that DOS allows in a file name and that
// no batch interpreter treats specially, and the first is neither '@' (which a batch line
// drops, running the rest of the name instead) nor '.'. Left out: '%' (variable expansion),
// '&', '^', '!', '(' and ')' (special to later command interpreters), lower-case letters, and
// bytes outside printable ASCII. The separators and redirection characters (space, ',', ';',
// '=', '<', '>', '|', '"') are not legal in DOS file names at all and are left out too.
bool is_batch_safe_name(const char* name);

}  // namespace sound_select
