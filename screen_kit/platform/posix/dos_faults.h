#pragma once
// The seam through which tests make any DOS service call fail with a chosen error.

#include <stdint.h>

enum class dos_call : uint8_t {
  find_first,
  find_next,
  open,
  create,
  close,
  read,
  write,
  seek,
  get_file_stamp,
  set_file_stamp,
  chdir,
  get_device_info,
};

// Asked before every attempt of a call; path is the call's path (null for handle calls), handle
// the call's handle (0 for path calls). Returns 0 to let the call run, or an errno value that
// the attempt fails with, classified exactly as if the system had returned it (ENOSPC on a
// write is a short write, as a full disk is on DOS).
using dos_fault_hook = int (*)(dos_call call, const char* path, uint16_t handle);

// null removes the hook.
void dos_set_fault_hook(dos_fault_hook hook);

// Points between two steps of a call, where a test changes the file system as another program
// could at that moment.
enum class dos_step : uint8_t {
  create_after_lookup,  // create: the name looked up (whatever its case), not yet opened
};
using dos_step_hook = void (*)(dos_step step, const char* host_path);
// null removes the hook.
void dos_set_step_hook(dos_step_hook hook);
