#!/usr/bin/env python3
"""./test.sh in a scratch copy of its own, with stand-ins for what it runs (install-deps.sh,
fuzz.sh, ctest-skips.py, cmake, ctest and clang++), told by the environment what to do, on a
PATH of only those and the few commands the script needs: however the script ends, its closing
list says what was skipped and then names what failed, and its status says whether all went
well. Nothing is built."""

import os
import shutil
import subprocess
import tempfile
import unittest
from dataclasses import dataclass, field
from pathlib import Path

TEST_SH = Path(__file__).resolve().parents[2] / "test.sh"

STAND_INS = {
    "scripts/install-deps.sh": """#!/bin/sh
[ -z "$DEPS_MISSING" ] && exit 0
echo "  sudo apt-get install $DEPS_MISSING" >&2
exit 1
""",
    "scripts/fuzz.sh": """#!/bin/sh
echo "skipped: the fuzz targets (stand-in)"
[ -z "$FAIL_FUZZ" ]
""",
    # One line per preset, as the real script tells a JUnit report, and its failed tests.
    "scripts/ctest-skips.py": """#!/bin/sh
echo "skipped: $2: 2 tests (Group 2): a reason"
case " $FAIL_TESTS " in *" $2 "*) echo "failed: $2: Group.Test"; echo "failed: $2: other";; esac
""",
    # cmake --preset P, cmake --build --preset P -j N
    "bin/cmake": """#!/bin/sh
echo "cmake $*" >>"$CALLS"
[ "$1" = --build ] && preset=$3 || preset=$2
case " $FAIL_BUILD " in *" $preset "*) echo "build of $preset broke" >&2; exit 2;; esac
""",
    "bin/clang++": """#!/bin/sh
""",
    # ctest --preset P -j N --output-junit REPORT
    "bin/ctest": """#!/bin/sh
echo "ctest $*" >>"$CALLS"
[ "$2" = "$KILL_AT" ] && kill -TERM "$PPID"
case " $FAIL_TESTS $FAIL_UNREPORTED " in *" $2 "*) exit 8;; esac
""",
}


@dataclass
class Case:
    name: str
    env: dict
    status: int
    closing: list  # the closing list: the last lines of stdout
    calls: list = field(default_factory=list)  # the cmake and ctest runs, in order


def preset_calls(preset):
    return [f"cmake --preset {preset}", f"cmake --build --preset {preset} -j 2",
            f"ctest --preset {preset} -j 2"]


# What test.sh and the stand-ins run besides the stand-ins.
COMMANDS = ["bash", "sh", "env", "dirname", "mkdir", "rm", "grep", "cat"]
PRESETS = ["default", "sanitize", "clang-release"]
EVERY_CALL = [call for preset in PRESETS for call in preset_calls(preset)]
FUZZ = "skipped: the fuzz targets (stand-in)"
TOLD = [f"skipped: {preset}: 2 tests (Group 2): a reason" for preset in PRESETS]

NO_CLANG = ("skipped: the clang-release build "
            "(clang++ is not installed: scripts/install-deps.sh test)")

CASES = [
    Case("all runs", {}, 0, [FUZZ, *TOLD], EVERY_CALL),
    Case("without clang++ the clang-release build is left out", {"NO_CLANG": "1"}, 0,
         [NO_CLANG, FUZZ, *TOLD[:2]], EVERY_CALL[:6]),
    Case("a required package missing: nothing built, and said so", {"DEPS_MISSING": "cmake"}, 1,
         ["skipped: everything: nothing was built (install the required packages above first)"]),
    Case("a build that fails leaves out its tests, the others run", {"FAIL_BUILD": "sanitize"}, 1,
         [FUZZ, TOLD[0], "skipped: the sanitize tests (the sanitize build failed)", TOLD[2],
          "failed: the sanitize build (above)"],
         [*preset_calls("default"), "cmake --preset sanitize", *preset_calls("clang-release")]),
    Case("failed tests: the skips are told all the same, then each failed test by its preset",
         {"FAIL_TESTS": "default clang-release"}, 1,
         [FUZZ, *TOLD, "failed: default: Group.Test", "failed: default: other",
          "failed: clang-release: Group.Test", "failed: clang-release: other"], EVERY_CALL),
    Case("tests failed that the report does not name: the preset's tests failed",
         {"FAIL_UNREPORTED": "sanitize"}, 1,
         [FUZZ, *TOLD, "failed: the sanitize tests (ctest failed, above)"], EVERY_CALL),
    Case("a failed fuzz run is named, the builds and tests run", {"FAIL_FUZZ": "1"}, 1,
         [FUZZ, *TOLD, "failed: the fuzz targets (scripts/fuzz.sh --brief, above)"],
         EVERY_CALL),
    Case("stopped by a signal: the rest is said to be left out", {"KILL_AT": "sanitize"}, -15,
         [FUZZ, TOLD[0],
          "skipped: the rest of test.sh (it was stopped by an error or a signal)"],
         [*preset_calls("default"), *preset_calls("sanitize")]),
]


class TestShTest(unittest.TestCase):
    maxDiff = None

    def run_test_sh(self, env):
        """Runs a copy of test.sh among the stand-ins; returns its status, stdout lines and the
        cmake and ctest runs (without their report paths)."""
        with tempfile.TemporaryDirectory() as scratch:
            tree = Path(scratch)
            shutil.copy(TEST_SH, tree / "test.sh")
            for name, text in STAND_INS.items():
                (tree / name).parent.mkdir(parents=True, exist_ok=True)
                (tree / name).write_text(text)
                (tree / name).chmod(0o755)
            for command in COMMANDS:
                (tree / "bin" / command).symlink_to(shutil.which(command))
            if env.pop("NO_CLANG", None):
                (tree / "bin" / "clang++").unlink()
            calls = tree / "calls"
            calls.touch()
            run_env = dict(os.environ, PATH=str(tree / "bin"), JOBS="2", CALLS=str(calls), **env)
            run = subprocess.run([str(tree / "test.sh")], env=run_env, capture_output=True,
                                 text=True, timeout=60)
            made = [line.split(" --output-junit")[0] for line in calls.read_text().splitlines()]
        return run.returncode, run.stdout.splitlines(), made, run.stderr

    def test_cases(self):
        for case in CASES:
            with self.subTest(case.name):
                status, lines, calls, stderr = self.run_test_sh(dict(case.env))
                self.assertEqual(status, case.status, stderr)
                self.assertEqual(lines[-len(case.closing):], case.closing, "\n".join(lines))
                self.assertEqual(calls, case.calls)


if __name__ == "__main__":
    unittest.main(verbosity=2)
