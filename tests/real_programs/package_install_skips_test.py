#!/usr/bin/env python3
"""scripts/check-package-install.sh where it cannot install the package: in a chroot whose root is
not a mount point (where `unshare -m` is refused), run by a user who is not root, and in a user
namespace as an unprivileged container gives one (root that may mount only overlays dpkg cannot
always install over). It must skip with status 77 and say why, never report the package as
broken.

usage: package_install_skips_test.py BUILD_DIR CASE   (BUILD_DIR: a configured tree with its
       CPack configuration; CASE: the name of a test_ method)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check-package-install.sh"
SKIPPED = 77
# What the script runs before it gives up in a chroot, copied there with their libraries.
CHROOT_PROGRAMS = ["bash", "id", "realpath", "mktemp", "rm", "unshare", "true"]


def libraries_of(program):
    """The shared libraries that the dynamic loader maps for program, and the loader."""
    listing = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    for line in listing.splitlines():
        words = line.split()
        path = words[2] if "=>" in words and len(words) > 2 else words[0] if words else ""
        if path.startswith("/"):
            yield path


def copy_into(root, path):
    target = root / path.lstrip("/")
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy2(os.path.realpath(path), target)


def make_root(root):
    """A root of a few programs in a plain directory: not a mount point."""
    (root / "bin").mkdir(parents=True)
    for name in CHROOT_PROGRAMS:
        program = shutil.which(name)
        shutil.copy2(program, root / "bin" / name)
        for library in libraries_of(program):
            copy_into(root, library)
    (root / "bin" / "dpkg").write_text("#!/bin/bash\n")  # only looked for
    (root / "bin" / "dpkg").chmod(0o755)
    (root / "tmp").mkdir()
    (root / "dev").mkdir()
    (root / "dev" / "null").touch()  # written to only: a file does, where mknod is not allowed
    shutil.copy2(SCRIPT, root / "check-package-install.sh")


def refusal_of(output):
    """A refusal's message as a skip reason: its last line, without the quotes that would hide
    it from the closing list's reading of unittest's skips."""
    lines = output.strip().splitlines() or ["no message"]
    return lines[-1].replace("'", "").replace('"', "")


def run(command, env=None):
    done = subprocess.run(command, capture_output=True, text=True, timeout=240, env=env)
    return done.returncode, done.stdout + done.stderr


class PackageInstallSkipsTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.scratch = Path(tempfile.mkdtemp())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def assert_skipped_for(self, outcome, reason):
        status, output = outcome
        self.assertEqual(status, SKIPPED, output)
        self.assertIn(f"skipped: installing and removing the package ({reason}", output)

    def test_a_root_that_is_not_a_mount_point(self):
        if os.geteuid() != 0:
            self.skipTest("needs root for chroot")
        root = self.scratch / "chroot"
        make_root(root)
        (root / "package.deb").write_text("not looked at")
        chroot = [shutil.which("chroot"), str(root)]
        status, refusal = run([*chroot, "/bin/true"], env={"PATH": "/bin"})
        if status != 0:
            self.skipTest(f"chroot is refused here ({refusal_of(refusal)})")
        self.assert_skipped_for(
            run([*chroot, "/bin/bash", "/check-package-install.sh", "/package.deb"],
                env={"PATH": "/bin"}),
            "no mount namespace here: unshare: cannot change root filesystem propagation")

    def test_a_user_who_is_not_root(self):
        if os.geteuid() != 0 or not shutil.which("setpriv"):
            self.skipTest("needs root and setpriv to become another user")
        become = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        status, refusal = run([*become, "true"])
        if status != 0:  # a user namespace that maps no other user
            self.skipTest(f"cannot become another user here ({refusal_of(refusal)})")
        self.assert_skipped_for(run([*become, "bash", str(SCRIPT), "/dev/null"]),
                                "needs root for dpkg and the mount namespace")

    def test_root_of_a_user_namespace_never_fails_the_package(self):
        if not shutil.which("dpkg"):
            self.skipTest("dpkg is not installed")
        if run(["unshare", "-Ur", "true"])[0] != 0:
            self.skipTest("no user namespace here (unshare -Ur failed)")
        # A package of the build, for where dpkg can install it after all.
        out = self.scratch / "package"
        status, output = run(["cpack", "--config", f"{BUILD_DIR}/CPackConfig.cmake", "-B",
                              str(out)])
        self.assertEqual(status, 0, output)
        deb = str(next(out.glob("*.deb")))
        status, output = run(["unshare", "-Ur", "bash", str(SCRIPT), deb])
        self.assertIn(status, (0, SKIPPED), output)
        if status == SKIPPED:
            self.assertIn("skipped: installing and removing the package (", output)


def main():
    """Runs the one case named; exits with 77 when it skipped, so that CTest counts it."""
    case = unittest.defaultTestLoader.loadTestsFromName(CASE, PackageInstallSkipsTest)
    result = unittest.TextTestRunner(verbosity=2).run(case)
    if not result.wasSuccessful():
        return 1
    return SKIPPED if result.skipped else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.rsplit("\n\n", 1)[1])
    BUILD_DIR, CASE = sys.argv[1:]
    sys.exit(main())
