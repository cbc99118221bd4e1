#pragma once
// The DOS services that the programs use, with DOS semantics on every target: directory
// search with an attribute, file handles, file date and time, change directory, far memory,
// process exit. Each call returns 0 or a DOS error code (dos_error).
//
// A call that fails with an error the user may remedy (drive not ready, write-protected disk,
// read or write fault) first goes to the installed critical-error handler (critical_error.h),
// which has the call repeated or ends the program; only other failures reach the caller.

#include <stdint.h>

#include "platform_types.h"  // far_ptr and file_stamp_exact of the target

enum dos_error : uint16_t {
  dos_ok = 0,
  dos_invalid_function = 1,
  dos_file_not_found = 2,
  dos_path_not_found = 3,
  dos_too_many_open_files = 4,
  dos_access_denied = 5,
  dos_invalid_handle = 6,
  dos_insufficient_memory = 8,
  dos_invalid_access = 12,
  dos_no_more_files = 18,
  dos_write_protected = 19,
  dos_drive_not_ready = 21,
  dos_seek_error = 25,
  dos_write_fault = 29,
  dos_read_fault = 30,
  dos_general_failure = 31,
};

// Search attribute bits; attribute 0 finds ordinary files, read-only and archive ones included.
enum dos_attribute : uint8_t {
  dos_read_only = 0x01,
  dos_hidden = 0x02,
  dos_system = 0x04,
  dos_volume_label = 0x08,
  dos_directory = 0x10,
  dos_archive = 0x20,
};

// The disk transfer area of find first/next, byte for byte as DOS fills it.
struct __attribute__((packed)) find_block {
  uint8_t reserved[21];  // the search's own state
  uint8_t attrib;
  uint16_t time;  // DOS packed time and date
  uint16_t date;
  uint32_t size;
  char name[13];  // 8.3 name in upper case, zero-terminated
};
static_assert(sizeof(find_block) == 43);

// A file's date and time: DOS's packed words, and the target's exact time where it has one.
struct file_stamp {
  uint16_t time;  // bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
  uint16_t date;  // bits 15-9 years since 1980, 8-5 month, 4-0 day
  file_stamp_exact exact;
};

enum dos_open_mode : uint8_t { dos_read_access = 0, dos_write_access = 1, dos_read_write = 2 };
enum dos_seek_origin : uint8_t { dos_seek_start = 0, dos_seek_current = 1, dos_seek_end = 2 };

uint16_t dos_find_first(const char* pattern, uint8_t attrib, find_block* found);
uint16_t dos_find_next(find_block* found);

uint16_t dos_open(const char* path, uint8_t mode, uint16_t* handle);
// A new file, or an existing one cut to length 0. Where the target has links, a link or a file
// with other names is replaced by a new file instead: a write never reaches another name.
uint16_t dos_create(const char* path, uint16_t attrib, uint16_t* handle);
uint16_t dos_close(uint16_t handle);
// done < count without an error: end of file (read), disk full (write).
uint16_t dos_read(uint16_t handle, far_ptr buffer, uint16_t count, uint16_t* done);
uint16_t dos_write(uint16_t handle, far_ptr buffer, uint16_t count, uint16_t* done);
uint16_t dos_seek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t* position);
uint16_t dos_get_file_stamp(uint16_t handle, file_stamp* stamp);
// Sets the modification time: the exact time where the target keeps one (platform_types.h),
// so what dos_get_file_stamp gave is put back unchanged.
uint16_t dos_set_file_stamp(uint16_t handle, const file_stamp* stamp);
// What a handle is open on (IOCTL get device information, 4400h): info has dos_device_handle
// set for a device (on POSIX: anything but a regular file), clear for a file on a disk.
enum : uint16_t { dos_device_handle = 0x0080 };
uint16_t dos_get_device_info(uint16_t handle, uint16_t* info);
uint16_t dos_chdir(const char* path);
// Whether two paths name one and the same file (also through a name that differs in case or,
// where the file system has them, a link). False when either cannot be found.
bool dos_same_file(const char* path_a, const char* path_b);

// Memory outside the program's data segment; a null far_ptr when none is left.
far_ptr far_alloc(uint32_t bytes);
void far_free(far_ptr block);  // a null block is ignored
// The far address of near memory (the program's own data), for the handle calls.
far_ptr far_pointer_to(void* near_memory);
// Copies between far and near memory.
void far_to_near(void* destination, far_ptr source, uint16_t count);
void near_to_far(far_ptr destination, const void* source, uint16_t count);

// Ends the program: the screen is presented as it stands, exit functions run, the terminal or
// console is given back.
[[noreturn]] void dos_exit(uint8_t status);

// What a signal that ends the program must undo of the services' work, for the handler that
// ends it (the terminal's): the temporary file of a replacement under way, which dos_create
// makes on POSIX, is removed. Async-signal-safe; errno is left as it was. SIGKILL cannot be
// caught: after it, such a file can stay behind, a dot-file that no search delivers. DOS has no
// such signals and no such file: its build neither has nor needs this.
void dos_signal_cleanup();
