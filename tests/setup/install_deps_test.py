#!/usr/bin/env python3
"""scripts/install-deps.sh on a machine it is told about: which packages are installed (a
stand-in dpkg-query), whether the user is root (a stand-in id), whether sudo is there and which
packages apt-get can install (a stand-in apt-get that only records what it was asked), on a PATH
of only those and the few commands the script needs. Nothing is installed."""

import os
import shutil
import subprocess
import tempfile
import unittest
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "install-deps.sh"
README = ROOT / "README.md"

# What the script runs besides the stand-ins.
COMMANDS = ["bash", "env", "grep"]
LINE = "sudo apt-get install --no-install-recommends"

# The stand-ins read the machine from the environment.
STAND_INS = {
    "dpkg-query": """#!/bin/sh
for package; do :; done
case " $MISSING " in *" $package "*) echo "unknown ok not-installed"; exit 1;; esac
echo "install ok installed"
""",
    "id": """#!/bin/sh
echo "$USER_ID"
""",
    "sudo": """#!/bin/sh
exit 1
""",
    "apt-get": """#!/bin/sh
echo "$*" >>"$APT_LOG"
[ "$1" = update ] && exit 0
for word; do
  case " $UNAVAILABLE " in *" $word "*) exit 100;; esac
done
""",
}


@dataclass
class Machine:
    missing: str = ""  # packages dpkg-query does not know as installed
    root: bool = False
    sudo: bool = True  # sudo is installed
    unavailable: str = ""  # packages apt-get cannot install


@dataclass
class Case:
    name: str
    purposes: list
    machine: Machine
    status: int
    install_line: str = None  # the one install line told to a user who is not root
    says: list = field(default_factory=list)  # further texts of stderr
    installs: list = field(default_factory=list)  # the packages of each apt-get install


CASES = [
    Case("nothing missing", ["test"], Machine(), 0),
    Case("a required package missing stops a user who is not root", ["test"],
         Machine(missing="cmake tmux"), 1, f"{LINE} cmake tmux",
         ["cmake            required", "tmux             optional", "stopping: cmake required"]),
    Case("only optional packages missing: a user who is not root goes on", ["test"],
         Machine(missing="dosbox libvterm-dev"), 0, f"{LINE} dosbox libvterm-dev",
         ["going on"]),
    Case("every purpose includes build", ["bench"], Machine(missing="g++"), 1, f"{LINE} g++"),
    Case("without sudo the same line, to run as root", ["build"],
         Machine(missing="g++", sudo=False), 1,
         "apt-get install --no-install-recommends g++", ["install them as root with:"]),
    Case("a package of a purpose not asked for is not told", ["build"],
         Machine(missing="libgtest-dev dosbox"), 0),
    Case("required for one purpose wins over optional for another", ["test", "fuzz"],
         Machine(missing="clang"), 1, f"{LINE} clang", ["stopping: clang required"]),
    Case("root installs what is missing", ["test"], Machine(missing="cmake tmux", root=True), 0,
         installs=["cmake tmux"]),
    Case("an optional package apt-get lacks does not hold back the required ones", ["dos"],
         Machine(missing="binutils zip", root=True, unavailable="zip"), 0,
         says=["going on"], installs=["binutils zip", "binutils zip", "binutils"]),
    Case("a required package apt-get lacks fails", ["dos"],
         Machine(missing="binutils zip", root=True, unavailable="binutils"), 1,
         says=["could not install binutils"],
         installs=["binutils zip", "binutils zip", "binutils", "binutils"]),
    Case("an unknown purpose", ["tset"], Machine(), 2, says=["usage:"]),
]


class InstallDepsTest(unittest.TestCase):
    maxDiff = None

    def run_script(self, purposes, machine):
        """Runs the script on the machine; returns its status, its stderr and the packages of
        each apt-get install."""
        with tempfile.TemporaryDirectory() as scratch:
            bin_dir = Path(scratch)
            for name, text in STAND_INS.items():
                if name == "sudo" and not machine.sudo:
                    continue
                (bin_dir / name).write_text(text)
                (bin_dir / name).chmod(0o755)
            for command in COMMANDS:
                (bin_dir / command).symlink_to(shutil.which(command))
            apt_log = bin_dir / "apt.log"
            apt_log.touch()
            env = dict(os.environ, PATH=str(bin_dir),
                       MISSING=machine.missing, UNAVAILABLE=machine.unavailable,
                       USER_ID="0" if machine.root else "1000", APT_LOG=str(apt_log))
            run = subprocess.run([str(SCRIPT), *purposes], env=env, capture_output=True,
                                 text=True, timeout=60)
            prefix = "install -y -q --no-install-recommends "
            installs = [line.removeprefix(prefix) for line in apt_log.read_text().splitlines()
                        if line.startswith(prefix)]
        return run.returncode, run.stderr, installs

    def test_cases(self):
        for case in CASES:
            with self.subTest(case.name):
                status, stderr, installs = self.run_script(case.purposes, case.machine)
                self.assertEqual(status, case.status, stderr)
                told = [line.strip() for line in stderr.splitlines() if "apt-get install" in line]
                self.assertEqual(told, [case.install_line] if case.install_line else [], stderr)
                for text in case.says:
                    self.assertIn(text, stderr)
                self.assertEqual(installs, case.installs, stderr)
                if case.status == 0 and not case.machine.missing:
                    self.assertEqual(stderr, "")


def script_needs():
    """purpose -> (required, optional) packages, from the script's own list."""
    listed = SCRIPT.read_text().split("needs='", 1)[1].split("'", 1)[0]
    needs = {}
    for line in listed.strip().splitlines():
        purpose, need, package = line.split()[:3]
        needs.setdefault(purpose, ([], []))[need == "optional"].append(package)
    return needs


def readme_needs():
    """purpose -> (required, optional) packages, from README.md's table; a purpose without
    packages of its own ("those of `build`") has none."""
    table = README.read_text().split("| purpose | for | required | optional |", 1)[1]
    needs = {}
    for row in table.strip().splitlines()[1:]:
        if not row.startswith("|"):
            break
        purpose, _for, required, optional = [cell.strip() for cell in row.strip("|").split("|")]
        packages = [[name.strip() for name in cell.split(",") if name.strip()]
                    for cell in (required, optional)]
        if required.startswith("those of"):
            packages[0] = []
        needs[purpose.strip("`")] = tuple(packages)
    return needs


class ReadmeTableTest(unittest.TestCase):
    def test_the_readme_table_lists_what_the_script_installs(self):
        script = script_needs()
        readme = readme_needs()
        self.assertEqual(sorted(readme), sorted(script | {"demo": ([], [])}))
        for purpose, (required, optional) in readme.items():
            with self.subTest(purpose):
                self.assertEqual((required, optional), script.get(purpose, ([], [])))


if __name__ == "__main__":
    unittest.main(verbosity=2)
