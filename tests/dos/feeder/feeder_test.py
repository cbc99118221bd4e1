#!/usr/bin/env python3
"""The key feeder and the runner, with the probe program: a screen file before each key and
after the end, peeked keys, the run-out, exit status, current directory, the date-and-time log,
and critical errors answered by the probe's own int 24h handler."""

import os
import sys
import time
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
import dosbox_case  # noqa: E402
from dosbox_case import DosboxCase, put_text, tool  # noqa: E402
from dosbox_run import (BREAK_STATUS, RANOUT_STATUS, RunError,  # noqa: E402
                        feeder_critical_flag, feeder_flags, key_words, run)

PROBE_ATTRIBUTE = 0x1E
DOSBOX_CURSOR_SHAPE = (0x06, 0x07)


def probe_screen(keys_ax, results=None, handler_line=None):
    """The probe's screen after it has read keys_ax: results maps a key's row to what its
    action showed; handler_line is the int 24h handler's last line."""
    cells = {}
    put_text(cells, 0, 0, "PROBE", PROBE_ATTRIBUTE)
    for row, ax in enumerate(keys_ax, start=1):
        put_text(cells, row, 0, f"K={ax:04X} P={ax:04X}", PROBE_ATTRIBUTE)
    for row, text in (results or {}).items():
        put_text(cells, row, 20, text, PROBE_ATTRIBUTE)
    if handler_line:
        put_text(cells, 24, 0, handler_line, PROBE_ATTRIBUTE)
    return cells


def probe_cursor(keys_read):
    """The probe's cursor after keys_read keys: (row, column) and (start line, end line)."""
    return (keys_read, 40 + keys_read), (keys_read & 7, 7)


class KeyScriptTest(unittest.TestCase):
    def test_codes_become_int16_words(self):
        cases = [("13", 0x000D), ("27", 0x001B), ("255", 0x00FF), ("257", 0x0100),
                 ("328", 0x4800), ("336", 0x5000), ("511", 0xFF00), ("break", 0x0000)]
        for script, ax in cases:
            with self.subTest(script=script):
                self.assertEqual(key_words(script), ax.to_bytes(2, "little"))
        self.assertEqual(key_words(" 65\n 66\t"), bytes([65, 0, 66, 0]))
        self.assertEqual(key_words(""), b"")

    def test_codes_out_of_range_are_refused(self):
        # 256 would be AX 0000h, which the feeder presses as Ctrl-Break ("break").
        for script in ("0", "256", "512", "-1", "x", "Break", "13 " * 999):
            with self.subTest(script=script), self.assertRaises(ValueError):
                key_words(script)

    def test_critical_flags(self):
        cases = [("open:midisel.bat", "/O:MIDISEL.BAT"), ("create:VELTRO.ADV:3", "/C:VELTRO.ADV:3")]
        for option, flag in cases:
            with self.subTest(option=option):
                self.assertEqual(feeder_critical_flag(option), flag)
        for option in ("close:A.BAT", "open:", "open:TOO.LONG.NAME", "create:A.BAT:x"):
            with self.subTest(option=option), self.assertRaises(ValueError):
                feeder_critical_flag(option)

    def test_break_flag(self):
        self.assertEqual(feeder_flags(None, False, break_at="veltro.adv"), ["/B:VELTRO.ADV"])
        self.assertEqual(feeder_flags(None, False), [])
        for name in ("A:\\X.BAT", "TOO.LONG.NAME", "A B"):
            with self.subTest(name=name), self.assertRaises(ValueError):
                feeder_flags(None, False, break_at=name)


class ProbeTest(DosboxCase):
    def run_probe(self, keys, files=None, directories=(), **options):
        fixture = self.fixture({"PROBE.DAT": "data", **(files or {})}, directories)
        return self.run_dos(tool("PROBE.COM"), fixture, keys, **options)

    def test_a_screen_before_each_key_then_the_final_screen(self):
        result = self.run_probe("97 336 13")
        screens = result.screens()
        keys_ax = [0x0061, 0x5000, 0x000D]
        self.assertEqual(len(screens), len(keys_ax) + 1)
        for index, screen in enumerate(screens):
            self.assert_screen(screen, probe_screen(keys_ax[:index]), f"screen {index}")
            if index > 0:
                self.assertEqual((screen.cursor, screen.cursor_shape), probe_cursor(index),
                                 f"screen {index}")
        self.assertEqual(screens[0].cursor_shape, DOSBOX_CURSOR_SHAPE)
        self.assertEqual((result.status, result.ranout, result.aborted), (3, False, False))
        self.assert_exit_file(result, 3)
        self.assertEqual(result.stamps, [])
        self.assertEqual((result.out / "stamps.txt").read_text(), "")
        self.assertEqual(result.cwd, "C:\\")

    def test_a_script_that_runs_out_ends_the_program_at_that_read(self):
        for keys, keys_ax in (("", []), ("97 336", [0x0061, 0x5000])):
            with self.subTest(keys=keys):
                result = self.run_probe(keys)
                screens = result.screens()
                self.assertEqual(len(screens), len(keys_ax) + 1, "no final screen after a run-out")
                self.assert_screen(screens[-1], probe_screen(keys_ax), "the run-out screen")
                self.assertEqual((result.status, result.ranout), (RANOUT_STATUS, True))
                self.assert_exit_file(result, RANOUT_STATUS, ranout=True)

    def test_date_and_time_calls_are_logged(self):
        fixture_time = time.mktime((2001, 2, 3, 4, 5, 7, 0, 0, -1))  # local time, as DOSBox
        fixture = self.fixture({"PROBE.DAT": "data"})
        os.utime(fixture / "PROBE.DAT", (fixture_time, fixture_time))
        result = self.run_dos(tool("PROBE.COM"), fixture, "116 13")
        dos_time = (4 << 11) | (5 << 5) | (7 // 2)
        dos_date = ((2001 - 1980) << 9) | (2 << 5) | 3
        self.assertEqual(result.stamps, [("get", dos_time, dos_date), ("set", dos_time + 1, dos_date)])
        self.assertEqual((result.out / "stamps.txt").read_text(),
                         f"get {dos_time:04x} {dos_date:04x}\nset {dos_time + 1:04x} {dos_date:04x}\n")

    def test_the_current_directory_after_the_run(self):
        result = self.run_probe("99 13", directories=["SUB"])
        self.assertEqual(result.cwd, "C:\\SUB")
        self.assertEqual(result.status, 2)

    def test_a_break_that_the_program_leaves_to_dos_ends_it(self):
        # The probe takes neither int 1Bh nor int 23h: Ctrl-Break reaches it as key 0000h, and
        # its next DOS call (the open of "o") finds the break flag: "^C", then the feeder's int
        # 23h ends the program.
        result = self.run_probe("break 111 13")
        screens = result.screens()
        self.assertEqual(len(screens), 3, "two key waits, then the end")
        self.assertIn("K=0000", screens[1].row_text(1))
        self.assertIn("^C", screens[-1].text())
        self.assertEqual((result.status, result.breaks, result.break_flag_left, result.int1b_kept),
                         (BREAK_STATUS, 1, False, True))

    def test_a_program_that_never_ends_is_stopped_at_the_timeout(self):
        hang = self.scratch / "HANG.COM"
        hang.write_bytes(bytes([0xEB, 0xFE]))  # jmp $
        self.skip_without_dosbox()
        with self.assertRaisesRegex(RunError, "did not finish within 2 s"):
            run(tool("KEYFEED.COM"), hang, self.fixture(), "", self.scratch / "out", timeout=2)


# Critical errors: (critical option, no fail, keys, int 24h answers, aborted, exit status,
# result shown on row 1, handler's last line, files that must be there / must not be).
CRITICAL_CASES = {
    "retried_until_the_count_is_used_up": (
        "open:probe.dat:2", False, "111 114 114 13", "11", False, 2,
        "R=0005 C=0", "E2 A=1C02 D=0002 H=0000", [], []),
    "failed": (
        "open:PROBE.DAT", False, "111 102 13", "3", False, 2,
        "R=0053 C=1", "E1 A=1C02 D=0002 H=0000", [], []),
    "ignored_counts_as_failed": (
        "open:PROBE.DAT", False, "111 105 13", "0", False, 2,
        "R=0053 C=1", "E1 A=1C02 D=0002 H=0000", [], []),
    "aborted": (
        "open:PROBE.DAT", False, "111 97", "2", True, 0,
        None, "E1 A=1C02 D=0002 H=0000", [], []),
    "failed_where_fail_is_not_allowed_aborts": (
        "open:PROBE.DAT", True, "111 102", "3", True, 0,
        None, "E1 A=1402 D=0002 H=0000", [], []),
    "create_failed": (
        "create:PROBE.NEW", False, "119 102 13", "3", False, 2,
        "R=0053 C=1", "E1 A=1D02 D=0002 H=0000", [], ["PROBE.NEW"]),
    "create_retried": (
        "create:PROBE.NEW:1", False, "119 114 13", "1", False, 2,
        "R=0005 C=0", "E1 A=1D02 D=0002 H=0000", ["PROBE.NEW"], []),
    "another_file_is_left_alone": (
        "open:OTHER.DAT", False, "111 13", "", False, 2,
        "R=0005 C=0", None, [], []),
}


def critical_case(option, no_fail, keys, answers, aborted, status, result_text, handler_line,
                  present, absent):
    def test(self):
        result = self.run_probe(keys, critical=option, no_fail=no_fail)
        self.assertEqual((result.answers, result.aborted, result.status, result.ranout),
                         (answers, aborted, status, False))
        self.assert_exit_file(result, status)
        read_by_probe = [int(k) for k in keys.split() if int(k) in (111, 119, 13)]  # o w Enter
        results = {1: result_text} if result_text else {}
        expected = probe_screen(read_by_probe, results, handler_line)
        self.assert_screen(result.screens()[-1], expected, "the final screen")
        for name in present:
            self.assertTrue((result.out / "c" / name).exists(), name)
        for name in absent:
            self.assertFalse((result.out / "c" / name).exists(), name)
    return test


class CriticalErrorTest(DosboxCase):
    run_probe = ProbeTest.run_probe


for case_name, case in CRITICAL_CASES.items():
    setattr(CriticalErrorTest, f"test_{case_name}", critical_case(*case))


if __name__ == "__main__":
    sys.exit(dosbox_case.main())
