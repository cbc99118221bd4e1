// The errno to DOS error map. DOS's critical errors are those a user can do something about at
// the drive; everything else (not found, access denied, a full disk) is an ordinary failure.

#include "dos_errors.h"

#include <errno.h>

#include "dos_services.h"

namespace {

uint16_t fault_for(dos_call call) {
  if (call == dos_call::read) return dos_read_fault;
  if (call == dos_call::write) return dos_write_fault;
  return dos_general_failure;
}

// A name that cannot be found: DOS tells a missing directory (path) from a missing file.
uint16_t not_found_for(dos_call call) {
  if (call == dos_call::chdir || call == dos_call::find_first) return dos_path_not_found;
  return dos_file_not_found;
}

}  // namespace

uint16_t dos_error_for(int error, dos_call call) {
  switch (error) {
    case 0:
      return dos_ok;
    case ENOENT:
      return not_found_for(call);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_path_not_found;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case ENOSPC:  // outside a write: the directory is full, as DOS reports it on a create
    case EDQUOT:
    case EFBIG:
      return dos_access_denied;
    case EMFILE:
    case ENFILE:
      return dos_too_many_open_files;
    case EBADF:
      return dos_invalid_handle;
    case ENOMEM:
      return dos_insufficient_memory;
    case EINVAL:
      return dos_invalid_function;
    case ESPIPE:
      return dos_seek_error;
    case EROFS:
      return dos_write_protected;
    case ENOMEDIUM:
    case ENXIO:
      return dos_drive_not_ready;
    case EIO:
      return fault_for(call);
    default:  // network time-outs, stale handles and the rest
      return dos_general_failure;
  }
}

bool is_remediable(int error) {
  switch (error) {
    case EIO:        // read or write fault: a bad sector, a loose cable, a pulled stick
    case EROFS:      // write-protected disk: remount it writable
    case ENOMEDIUM:  // no disk in the drive
    case ENXIO:      // the device has gone away
    case ETIMEDOUT:  // network drive: the server does not answer, yet
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENOTCONN:
      return true;
    default:
      return false;
  }
}
