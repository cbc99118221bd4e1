#!/usr/bin/env python3
"""scripts/dosbox-disk.sh in a scratch copy of its own, with stand-ins for what it runs
(install-deps.sh, lay-out-disk.sh, cmake, dosbox and mtools' mformat), on a PATH of only those
and the few commands the script needs: it asks only for the `dos` purpose, builds the DOS
programs in the programs' tree (configured, or its DOS build turned on, only where needed), lays
out the disk from that tree, and starts DOSBox where there is a display and DOSBox, else prints
the command. Nothing is built."""

import os
import shutil
import subprocess
import tempfile
import unittest
from dataclasses import dataclass, field
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "dosbox-disk.sh"

STAND_INS = {
    "scripts/install-deps.sh": """#!/bin/sh
echo "install-deps.sh $*" >>"$CALLS"
""",
    "scripts/lay-out-disk.sh": """#!/bin/sh
echo "lay-out-disk.sh $2 $3" >>"$CALLS"
""",
    # Configures or builds; a configure leaves a cache, with the DOS build on where asked.
    "bin/cmake": """#!/bin/sh
echo "cmake $*" >>"$CALLS"
case "$*" in
  *--build*) touch build-programs/dos/DEMODISK.IMG 2>/dev/null; exit 0;;
esac
mkdir -p build-programs/dos
echo "SELECTOR_BUILD_DOS:BOOL=ON" >build-programs/CMakeCache.txt
""",
    "bin/dosbox": """#!/bin/sh
echo "dosbox $*" >>"$CALLS"
""",
    "bin/mformat": "#!/bin/sh\n",
    "bin/mcopy": "#!/bin/sh\n",
    "bin/zip": "#!/bin/sh\n",
    "bin/nproc": "#!/bin/sh\necho 2\n",
}
COMMANDS = ["bash", "env", "dirname", "realpath", "mkdir", "mktemp", "grep", "cp", "touch", "sh"]


@dataclass
class Case:
    name: str
    args: list
    status: int
    calls: list  # what was run, in order, {tree} for the programs' build tree
    cache: str = None  # the programs' tree's CMakeCache.txt before the run (None: no tree)
    display: bool = False
    missing: list = field(default_factory=list)  # stand-ins left out
    says: str = ""  # a text of the output


BUILD = "cmake --build {tree} -j 2 --target dos_programs dos_loader_stub"
DEPS = "install-deps.sh dos"
LAY_OUT = "lay-out-disk.sh {tree}/dos/bin {tree}/dos/stub/VELTRO.COM"
DOSBOX = "dosbox -c mount c \"{disk}\" -c c: -c INSTALL"

CASES = [
    Case("no tree yet: the preset programs with the DOS build", [], 0,
         [DEPS, "cmake --preset programs -DSELECTOR_BUILD_DOS=ON", BUILD, LAY_OUT],
         says="no display: start DOSBox where there is one with"),
    Case("the programs' tree with its DOS build: only built", [], 0, [DEPS, BUILD, LAY_OUT],
         cache="SELECTOR_BUILD_DOS:BOOL=ON\n"),
    Case("the programs' tree without its DOS build: turned on", [], 0,
         [DEPS, "cmake -S {root} -B {tree} -DSELECTOR_BUILD_DOS=ON", BUILD, LAY_OUT],
         cache="SELECTOR_BUILD_DOS:BOOL=OFF\n"),
    Case("a display and DOSBox: DOSBox starts on the disk", [], 0,
         [DEPS, BUILD, LAY_OUT, DOSBOX], cache="SELECTOR_BUILD_DOS:BOOL=ON\n", display=True),
    Case("a display without DOSBox: the command, and status 1", [], 1, [DEPS, BUILD, LAY_OUT],
         cache="SELECTOR_BUILD_DOS:BOOL=ON\n", display=True, missing=["bin/dosbox"],
         says="DOSBox is not installed"),
    Case("the image: built in the programs' tree, a copy mounted", ["--image"], 0,
         [DEPS, "cmake --build {tree} -j 2 --target dos_disk",
          "dosbox -c imgmount a \"{disk}/DEMODISK.IMG\" -t floppy -c a: -c INSTALL"],
         cache="SELECTOR_BUILD_DOS:BOOL=ON\n", display=True),
    Case("the image without mtools: nothing built", ["--image"], 1, [DEPS],
         missing=["bin/mformat"], says="the disk image needs mtools and zip"),
]


class DosboxDiskTest(unittest.TestCase):
    maxDiff = None

    def run_script(self, case):
        """Runs a copy of the script among the stand-ins; returns its status, its output and
        what it ran, with the paths of the scratch tree as in CASES."""
        with tempfile.TemporaryDirectory() as scratch:
            root = Path(scratch).resolve()
            (root / "scripts").mkdir()
            shutil.copy(SCRIPT, root / "scripts" / "dosbox-disk.sh")
            for name, text in STAND_INS.items():
                if name in case.missing:
                    continue
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
                (root / name).chmod(0o755)
            for command in COMMANDS:
                (root / "bin" / command).symlink_to(shutil.which(command))
            if case.cache is not None:
                (root / "build-programs" / "dos").mkdir(parents=True)
                (root / "build-programs" / "CMakeCache.txt").write_text(case.cache)
                (root / "build-programs" / "dos" / "DEMODISK.IMG").touch()
            disk = root / "disk"
            calls = root / "calls"
            calls.touch()
            env = {"PATH": str(root / "bin"), "CALLS": str(calls), "TMPDIR": scratch}
            if case.display:
                env["DISPLAY"] = ":0"
            run = subprocess.run([str(root / "scripts" / "dosbox-disk.sh"), *case.args, str(disk)],
                                 cwd=root, env=env, capture_output=True, text=True, timeout=60)
            made = [line.replace(str(root / "build-programs"), "{tree}")
                    .replace(str(disk), "{disk}").replace(str(root), "{root}")
                    for line in calls.read_text().splitlines()]
        return run.returncode, run.stdout + run.stderr, made

    def test_cases(self):
        for case in CASES:
            with self.subTest(case.name):
                status, output, calls = self.run_script(case)
                self.assertEqual(status, case.status, output)
                self.assertEqual(calls, case.calls, output)
                self.assertIn(case.says, output)


if __name__ == "__main__":
    unittest.main(verbosity=2)
