#pragma once
// The flow a recorder runs. The two selectors cannot share one executable (each has names of
// its own that the other also defines), so each recorder links the one file that defines this.

// The selector's whole main flow; returns its exit status.
int recorded_flow();
