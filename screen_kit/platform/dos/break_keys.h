#pragma once
// Ctrl-Break and Ctrl-C change nothing while the program runs: the program takes the break
// itself (int 23h), keeps DOS from hearing of Ctrl-Break (int 1Bh, the BIOS's break flag), and
// turns DOS's break checking off, so that DOS looks for Ctrl-C only in the console calls that
// the programs do not make. The keys reach the program as keys: Ctrl-C as 3, Ctrl-Break as the
// BIOS's key 0000h.

// At the start of the run.
void dos_take_break();
// At the end (dos_exit): DOS's break checking as it was, no break left pending for DOS or the
// shell, the BIOS's int 1Bh back (DOS puts int 23h back itself).
void dos_give_back_break();
