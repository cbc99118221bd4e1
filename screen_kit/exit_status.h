#pragma once
// The programs' exit statuses.

#include <stdint.h>

enum exit_status : uint8_t {
  exit_ok = 0,
  exit_out_of_memory = 1,   // fatal_exit; on DOS also crt0.S's refusal of a CPU before the 386
  exit_no_terminal = 2,     // stdin or stdout is no terminal, or TERM is unusable; nothing was done
  exit_bad_argument = 2,    // an argument the program does not take; nothing was done
  exit_terminated = 3,      // the user terminated the installation at the disk error prompt
  exit_copy_failed = 4,     // midi_select: the chosen driver was not copied whole
  exit_batch_failed = 255,  // writing or closing the batch file failed
};
