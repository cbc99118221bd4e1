// Mounting a small tmpfs for the tests of read-only and full disks.

#include <sys/mount.h>
#include <sys/stat.h>

#include "dos_fixture.h"

ScratchMount::ScratchMount(const std::string& where, const char* options) : point(where) {
  // The result is not checked, so a directory that already exists serves as well.
  mkdir(point.c_str(), 0755);
  is_mounted = mount("tmpfs", point.c_str(), "tmpfs", 0, options) == 0;
}

ScratchMount::~ScratchMount() {
  // A lazy unmount succeeds even while a file on the disk is still open.
  if (is_mounted) umount2(point.c_str(), MNT_DETACH);
}

bool ScratchMount::remount(const char* options) {
  // Only options that begin with "ro" count as read-only.
  const bool read_only = std::string(options).find("ro") == 0;
  const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
  return mount("tmpfs", point.c_str(), "tmpfs", flags, options) == 0;
}
