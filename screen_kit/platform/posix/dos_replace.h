#pragma once
// A new file put in place of whatever a name holds (a link, a file with other names): made
// beside it under a temporary name, then renamed over the name. The other names keep the old
// file and its bytes, a link's target is left alone, and a failure leaves the name as it was.
// The temporary name is a dot-file (".NAME.XXXXXX"), which has no DOS name, so a search never
// delivers one.
//
// While the temporary file exists its name is recorded, and a signal that ends the program
// removes it (dos_signal_cleanup, dos_services.h). The name is recorded before the file is made
// under it; catchable signals wait during the two steps that make and retire the file, so the
// record always tells whether the file is there.

#include <sys/types.h>

// The new file's descriptor (read and write), made with mode less the umask, or given exactly
// mode when exact_mode is set; -1 with errno.
int replace_with_new_file(const char* path, mode_t mode, bool exact_mode);
