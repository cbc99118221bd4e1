#pragma once
// Clears the screen to white on black, writes message at the top left (no newline translation)
// and ends the program with exit status 1.

[[noreturn]] void fatal_exit(const char* message);
