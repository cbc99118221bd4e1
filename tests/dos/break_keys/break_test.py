#!/usr/bin/env python3
"""Ctrl-Break and Ctrl-C in the DOS programs: keys that change nothing, at the menu, the
advisory, the disk error prompt and during the copy, with no break left for DOS or the shell,
and DOS's BREAK setting (on for every run) as it was afterwards. The feeder presses Ctrl-Break
as the BIOS does (the break flag, int 1Bh, key 0000h) and acts on a break that reaches DOS as a
DOS kernel with BREAK=ON does (^C written, int 23h called). The help, written before the
program has its own critical-error handler, may meet a critical error that DOS's handler ends
the program for: nothing of the program's is in place then."""

import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
import dosbox_case  # noqa: E402
from dosbox_case import DosboxCase, dos_program, examples  # noqa: E402
from dosbox_run import BREAK_KEY  # noqa: E402
from text_screen import ROWS  # noqa: E402

ENTER, ESCAPE, RETRY, CTRL_C = "13", "27", "82", "3"

MIDI_BATCH = b"VELTRO 64>NUL\r\nPART3\r\n"


def midi_files(*bases):
    files = {}
    for base in bases:
        files[f"{base}.ADD"] = f"{base.title()} card\r\n"
        files[f"{base}.ADV"] = f"driver {base} ".encode() * 200
    return files


def sound_files():
    return {name: (examples("sound") / name).read_bytes() for name in ("PCM8.COM", "SPEAKER.COM")}


class BreakKeyTest(DosboxCase):
    def run_program(self, name, files, keys, **options):
        result = self.run_dos(dos_program(name), self.fixture(files), " ".join(keys),
                              break_on=True, **options)
        self.assertEqual(result.breaks, 0, "a break reached DOS (^C, int 23h)")
        self.assertFalse(result.break_flag_left, "the BIOS's break flag is left set")
        self.assertTrue(result.int1b_kept, "int 1Bh is not put back")
        self.assertTrue(result.break_checking, "BREAK is not given back")
        self.assertFalse(result.ranout)
        for index, screen in enumerate(result.screens()):
            for row in range(ROWS):
                self.assertNotIn("^C", screen.row_text(row), f"screen {index} row {row}")
        return result

    def assert_unchanged(self, screens, first, last, what):
        """Screens first..last (the key waits around the break keys) are all the same."""
        for index in range(first + 1, last + 1):
            self.assertEqual(screens[index].data, screens[first].data,
                             f"{what}: screen {index} differs from screen {first}:\n"
                             f"{screens[index].text()}")

    def test_at_the_menu(self):
        # Two Ctrl-Breaks and a Ctrl-C, then Enter installs as usual.
        result = self.run_program("SELSOUND.COM", sound_files(),
                                  [BREAK_KEY, BREAK_KEY, CTRL_C, ENTER])
        screens = result.screens()
        self.assertEqual(len(screens), 5, "a wait for each key, then the end")
        self.assert_unchanged(screens, 0, 3, "the menu")
        self.assertEqual(result.status, 0)
        self.assertEqual((result.out / "c" / "SOUNDSEL.BAT").read_bytes()[-7:], b"PART2\r\n")

    def test_at_the_advisory_and_during_the_copy(self):
        # Ctrl-Break leaves the Tandy advisory standing (Enter closes it), and Ctrl-Break while
        # the copy opens the driver neither stops nor marks it.
        result = self.run_program("SELMIDI.COM", midi_files("TANDY"),
                                  [ENTER, BREAK_KEY, ENTER], break_at="TANDY.ADV")
        screens = result.screens()
        self.assertEqual(len(screens), 4, "the menu, the advisory twice, the end")
        self.assertIn("Tandy", screens[1].text())
        self.assert_unchanged(screens, 1, 2, "the advisory")
        self.assertEqual(result.status, 0)
        self.assertEqual((result.out / "c" / "MIDISEL.BAT").read_bytes(), MIDI_BATCH)
        self.assertEqual((result.out / "c" / "VELTRO.ADV").read_bytes(),
                         midi_files("TANDY")["TANDY.ADV"])

    def test_at_the_disk_error_prompt(self):
        for answer, status in ((RETRY, 0), (ESCAPE, 3)):
            with self.subTest(answer=answer):
                result = self.run_program("SELMIDI.COM", midi_files("AAA"),
                                          [ENTER, BREAK_KEY, CTRL_C, answer],
                                          critical="create:MIDISEL.BAT")
                screens = result.screens()
                self.assertEqual(len(screens), 5, "the menu, the prompt three times, the end")
                self.assertIn("A disk error has occured!", screens[1].text())
                self.assert_unchanged(screens, 1, 3, "the prompt")
                self.assertEqual(result.status, status)

    def test_help_ended_by_dos_at_a_critical_error(self):
        # The help's write to standard output fails and DOS's handler answers abort: DOS ends
        # the program, which leaves int 1Bh and BREAK as they were.
        for name in ("SELMIDI.COM", "SELSOUND.COM"):
            with self.subTest(name):
                result = self.run_program(name, {}, [], tail="/?", output_error=True,
                                          abort_first=True)
                self.assertTrue(result.aborted, "the write met no critical error")
                self.assertEqual(result.answers, "2")

    def test_at_the_end_of_a_cancelled_run(self):
        # Ctrl-Break as the last key before ESC: nothing of it is left for the shell.
        result = self.run_program("SELMIDI.COM", midi_files("AAA"), [BREAK_KEY, ESCAPE])
        self.assertEqual(result.status, 0)
        self.assertEqual((result.out / "c" / "MIDISEL.BAT").read_bytes(), b"CLS\r\n")


if __name__ == "__main__":
    sys.exit(dosbox_case.main())
