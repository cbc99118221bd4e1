#!/usr/bin/env python3
"""scripts/ctest-skips.py on small JUnit reports as CTest writes them: each skipped test is told
under the reason it printed (GoogleTest, unittest or a line "skipped: ..."), counted by group;
a part that a test which ran left out is told too; failures and passes are not skips, and
every test that failed, timed out or could not be run is named after them."""

import subprocess
import tempfile
import unittest
from pathlib import Path
from xml.sax.saxutils import escape

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "ctest-skips.py"


def gtest_output(name, reason):
    return (f"Note: Google Test filter = {name}\n[ RUN      ] {name}\n"
            f"/src/tests/a_test.cpp:12: Skipped\n{reason}\n\n[  SKIPPED ] {name} (0 ms)\n")


def unittest_output(case, reason):
    return (f"{case} (__main__.Case.{case}) ... skipped '{reason}'\n\n"
            f"Ran 1 test in 0.001s\n\nOK (skipped=1)\n")


# name, status, how CTest saw a skip (None: not skipped), output
GTEST = "SKIP_REGULAR_EXPRESSION_MATCHED"
CODE = "SKIP_RETURN_CODE=77"
CASES = [
    ("Painter.Cells", "notrun", GTEST, gtest_output("Painter.Cells", "libvterm is missing")),
    ("Terminals/Fold.Rows/0", "notrun", GTEST, gtest_output("Terminals/Fold.Rows/0",
                                                            "libvterm is missing")),
    ("Painter.Colours", "notrun", GTEST, gtest_output("Painter.Colours", "libvterm is missing")),
    ("FullDisk.Keeps", "notrun", GTEST, gtest_output("FullDisk.Keeps", "needs root")),
    ("dosbox_chain.Chain.test_escape", "notrun", CODE,
     unittest_output("test_escape", "dosbox is missing")),
    ("dosbox_compare.midi.walk", "notrun", CODE, "skipped: dosbox is missing\n"),
    ("real_dos.freedos.menu", "notrun", CODE, "booting\nskipped: no boot floppy\n"),
    ("silent", "notrun", CODE, ""),
    ("package_contents", "run", None,
     "skipped: lintian on the package (lintian is not installed)\npackage ok\n"),
    ("exit_status_texts", "run", None, "all texts agree\n"),
    ("broken", "fail", None, "skipped: this line of a failed test is not a skip\n"),
    ("Painter.Slow", "fail", None, "timed out\n"),
    ("gone", "notrun", "Unable to find executable", ""),
]

EXPECTED = [
    "skipped: default: 3 tests (Painter 2, Terminals 1): libvterm is missing",
    "skipped: default: 2 tests (dosbox_chain 1, dosbox_compare 1): dosbox is missing",
    "skipped: default: 1 test (FullDisk 1): needs root",
    "skipped: default: 1 test (real_dos 1): no boot floppy",
    "skipped: default: 1 test (silent 1): no reason printed",
    "skipped: default: lintian on the package (lintian is not installed), in 1 test that ran",
    "failed: default: broken",
    "failed: default: Painter.Slow",
    "failed: default: gone (not run: Unable to find executable)",
]


def report(cases):
    rows = []
    for name, status, skip, output in cases:
        skipped = f'<skipped message="{skip}"/>' if skip else ""
        failure = '<failure message="Failed"/>' if status == "fail" else ""
        rows.append(f'<testcase name="{escape(name)}" classname="{escape(name)}" time="0.1" '
                    f'status="{status}">{skipped}{failure}'
                    f"<system-out>{escape(output)}</system-out></testcase>")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="Linux" tests="'
            f'{len(cases)}">{"".join(rows)}</testsuite>\n')


class CtestSkipsTest(unittest.TestCase):
    maxDiff = None

    def tell(self, xml, *options):
        with tempfile.TemporaryDirectory() as scratch:
            path = Path(scratch) / "tests.xml"
            if xml is not None:
                path.write_text(xml)
            run = subprocess.run([str(SCRIPT), *options, str(path)], capture_output=True,
                                 text=True, timeout=60)
        return run.returncode, run.stdout.splitlines(), run.stderr

    def test_every_skip_by_reason_with_its_groups(self):
        status, lines, stderr = self.tell(report(CASES), "--label", "default")
        self.assertEqual((status, stderr), (0, ""))
        self.assertEqual(lines, EXPECTED)

    def test_nothing_skipped_tells_nothing(self):
        passed = [case for case in CASES if case[1] == "run" and case[0] != "package_contents"]
        self.assertEqual(self.tell(report(passed)), (0, [], ""))

    def test_a_report_that_cannot_be_read_fails(self):
        for name, xml in (("missing", None), ("cut short", report(CASES)[:200])):
            with self.subTest(name):
                status, lines, stderr = self.tell(xml)
                self.assertEqual((status, lines), (1, []))
                self.assertIn("ctest-skips.py:", stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
