#pragma once
// What a signal that ends the program must undo of the DOS services' work, for the handler that
// ends it (the terminal's, on POSIX): the temporary file of a replacement under way
// (dos_replace.h) is removed. Async-signal-safe; errno is left as it was. SIGKILL cannot be
// caught: after it, such a file can stay behind, a dot-file that no search delivers.
void dos_signal_cleanup();
