#pragma once
// Why a test that mounts something skips. One text per reason, so that the closing list of a
// run (test.sh) tells every test left out for it on one line: not root, or root in a container
// that may not mount or in a chroot, whose / is not a mount point (no namespace of its own).

#include <unistd.h>

namespace mount_skip {

inline constexpr const char* needs_root =
    "needs root (it mounts a small tmpfs or a read-only bind)";
inline constexpr const char* not_allowed =
    "root may not mount here (no mount rights or mount namespace in this container or chroot)";

// The reason a mount that just failed gives.
inline const char* reason() {
  return geteuid() == 0 ? not_allowed : needs_root;
}

}  // namespace mount_skip
