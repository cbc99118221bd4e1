#!/usr/bin/env python3
"""The DOS programs' disk error prompt, reached through a real critical error: the feeder fails
a chosen open or create with "drive not ready" and calls the program's int 24h vector, as DOS
would. Also: the driver copy asks DOS to set the source's date and time on the copy."""

import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
import dosbox_case  # noqa: E402
from dosbox_case import DosboxCase, dos_program, examples, put_text  # noqa: E402
from prompt_screens import dialog_cells, terminated_screen  # noqa: E402

NORMAL_CURSOR_SHAPE = (0x06, 0x07)
RETRY, ESCAPE, SPACE, ENTER = "82", "27", "32", "13"
START_DIRECTORY = "INSTALL"  # the programs start here, so that going to the root shows

MIDI_DRIVERS = {  # base name: description (sorted: AAA first)
    "AAA": "Alpha Sound Card",
    "BBB": "Beta Synthesizer",
    "CCC": "Gamma MIDI Port",
}
MIDI_BATCH = b"VELTRO 64>NUL\r\nPART3\r\n"


# A batch file that leaves text on the screen, some of it where the dialog goes, before it runs
# the program: the screen DOS shows when the program starts.
SHOWN_LINES = [f"Line {n:02d} that DOS showed before the program, long enough to go under it."
               for n in range(14)]
SHOWN_BATCH = "SHOWN.BAT"


def shown_batch():
    lines = ["@ECHO OFF"] + [f"ECHO {line}" for line in SHOWN_LINES] + ["%KEYFEED%"]
    return "".join(line + "\r\n" for line in lines)


def prompt_over_shown_screen():
    """The dialog over the screen that the batch file left, every other cell as DOS showed it."""
    cells = {}
    for row, line in enumerate(SHOWN_LINES):
        put_text(cells, row, 0, line, 0x07)
    cells.update(dialog_cells())
    return cells


def midi_files():
    files = {}
    for base, description in MIDI_DRIVERS.items():
        files[f"{START_DIRECTORY}/{base}.ADD"] = f"{description}\r\n"
        files[f"{START_DIRECTORY}/{base}.ADV"] = f"driver {base} ".encode() * 300
    return files


def sound_files():
    """Three of the sample drivers; returns the files and the one that sorts first."""
    names = ["SPEAKER.COM", "PCM8.COM", "STUDIO16.COM"]
    files, descriptions = {}, {}
    for name in names:
        data = (examples("sound") / name).read_bytes()
        files[f"{START_DIRECTORY}/{name}"] = data
        descriptions[name] = data[12:52].split(b"\0")[0]
    return files, min(names, key=lambda name: descriptions[name])


def installed(result, name):
    """The bytes of a file the run left in the start directory; None when there is none."""
    path = result.out / "c" / START_DIRECTORY / name
    return path.read_bytes() if path.exists() else None


class DiskErrorPromptTest(DosboxCase):
    def check_prompt(self, screen, what):
        for (row, column), cell in dialog_cells().items():
            if screen.cell(row, column) != cell:
                self.assert_cells(screen, row, column, bytes([cell[0]]).decode("cp437"),
                                  cell[1], f"{what}: the prompt,")

    def check_terminated(self, result):
        self.assertEqual(result.cwd, "C:\\", "the current directory after a terminate answer")
        final = result.screens()[-1]
        self.assert_screen(final, terminated_screen(), "the screen after terminate")
        self.assertEqual(final.cursor_shape, NORMAL_CURSOR_SHAPE)
        self.assertFalse(result.ranout)

    def run_program(self, name, files, keys, **options):
        fixture = self.fixture(files, [START_DIRECTORY])
        result = self.run_dos(dos_program(name), fixture, " ".join(keys), cwd=START_DIRECTORY,
                              **options)
        # Whatever the case, the handler makes no DOS call that DOS does not allow there.
        self.assertEqual(result.calls_inside, 0, "int 21h calls inside the int 24h handler")
        return result

    def test_an_error_on_the_batch_file_answered_retry_then_the_run_completes(self):
        # Space redraws the prompt; R retries, and the create goes through.
        result = self.run_program("SELMIDI.COM", midi_files(), [ENTER, SPACE, RETRY],
                                  critical="create:MIDISEL.BAT")
        screens = result.screens()
        self.assertEqual(len(screens), 4)  # the menu, the prompt twice, the end
        self.check_prompt(screens[1], "first key wait")
        self.check_prompt(screens[2], "after another key")
        self.assertEqual((result.answers, result.status, result.aborted), ("1", 0, False))
        self.assert_exit_file(result, 0)
        self.assertEqual(installed(result, "MIDISEL.BAT"), MIDI_BATCH)
        self.assertEqual(installed(result, "VELTRO.ADV"),
                         midi_files()[f"{START_DIRECTORY}/AAA.ADV"])
        self.assertEqual(result.cwd, f"C:\\{START_DIRECTORY}")

    def test_an_error_on_the_batch_file_answered_escape_ends_the_program(self):
        result = self.run_program("SELMIDI.COM", midi_files(), [ENTER, ESCAPE],
                                  critical="create:MIDISEL.BAT")
        self.check_prompt(result.screens()[1], "the prompt")
        self.assertEqual((result.answers, result.status, result.aborted), ("3", 3, False))
        self.assert_exit_file(result, 3)
        self.check_terminated(result)
        self.assertIsNone(installed(result, "MIDISEL.BAT"))
        self.assertIsNotNone(installed(result, "VELTRO.ADV"), "copied before the error")

    def test_escape_ends_the_program_on_every_kind_of_critical_error(self):
        # The dialog is the same whatever DOS reports; where DOS allows no "fail", the handler
        # gives the call up without DOS (it never returns to the feeder) and the program still
        # changes to the root and ends with status 3.
        for code, kind in ((0x00, "write protect"), (0x02, "drive not ready"),
                           (0x0C, "general failure"), (0x0F, "invalid disk change")):
            for no_fail in (False, True):
                with self.subTest(kind=kind, no_fail=no_fail):
                    result = self.run_program("SELMIDI.COM", midi_files(), [ENTER, ESCAPE],
                                              critical="create:MIDISEL.BAT", error_code=code,
                                              no_fail=no_fail)
                    self.check_prompt(result.screens()[1], "the prompt")
                    self.assertEqual(len(result.screens()), 3, "the menu, the prompt, the end")
                    self.assertEqual((result.status, result.aborted, result.abandoned),
                                     (3, False, no_fail))
                    self.assertEqual(result.answers, "" if no_fail else "3")
                    self.check_terminated(result)
                    self.assertIsNone(installed(result, "MIDISEL.BAT"))

    def test_a_critical_error_of_the_change_to_the_root_gets_no_prompt(self):
        # The drive is still not ready when the program, ending, changes to the root: that error
        # is failed (or, where DOS allows no fail, given up) without the dialog, and the program
        # ends with status 3 in the directory it was in.
        for no_fail in (False, True):
            with self.subTest(no_fail=no_fail):
                result = self.run_program("SELMIDI.COM", midi_files(), [ENTER, ESCAPE],
                                          critical="create:MIDISEL.BAT", directory_errors=1,
                                          no_fail=no_fail)
                screens = result.screens()
                self.assertEqual(len(screens), 3, "the menu, the prompt, the end: no second prompt")
                self.check_prompt(screens[1], "the prompt")
                self.assert_screen(screens[-1], terminated_screen(), "the screen after terminate")
                self.assertEqual((result.status, result.ranout, result.aborted, result.abandoned),
                                 (3, False, False, no_fail))
                self.assertEqual(result.answers, "" if no_fail else "33")
                self.assertEqual(result.cwd, f"C:\\{START_DIRECTORY}")
                self.assertIsNone(installed(result, "MIDISEL.BAT"))

    def test_an_error_on_a_description_file_answered_retry(self):
        # The list is built before anything is drawn: the prompt stands over the screen that
        # DOS showed, every cell around it as it was.
        files = dict(midi_files(), **{SHOWN_BATCH: shown_batch()})
        result = self.run_program("SELMIDI.COM", files, [RETRY, ENTER],
                                  critical="open:BBB.ADD", batch=SHOWN_BATCH)
        self.assert_screen(result.screens()[0], prompt_over_shown_screen(),
                           "the prompt during the directory scan")
        menu = result.screens()[1]
        self.assertIn(MIDI_DRIVERS["BBB"], menu.text(), "the retried file is listed")
        self.assertEqual((result.answers, result.status), ("1", 0))
        self.assertEqual(installed(result, "MIDISEL.BAT"), MIDI_BATCH)

    def test_an_error_on_a_driver_program_during_the_scan_answered_retry(self):
        files, _ = sound_files()
        files[SHOWN_BATCH] = shown_batch()
        result = self.run_program("SELSOUND.COM", files, [RETRY, ESCAPE],
                                  critical="open:PCM8.COM", batch=SHOWN_BATCH)
        self.assert_screen(result.screens()[0], prompt_over_shown_screen(),
                           "the prompt during the signature scan")
        description = files[f"{START_DIRECTORY}/PCM8.COM"][12:52].split(b"\0")[0]
        self.assertIn(description.decode("cp437"), result.screens()[1].text(),
                      "the retried driver is listed")
        self.assertEqual((result.answers, result.status), ("1", 0))

    def test_an_error_on_the_driver_copy_answered_escape(self):
        result = self.run_program("SELMIDI.COM", midi_files(), [ENTER, ESCAPE],
                                  critical="open:AAA.ADV")
        self.check_prompt(result.screens()[1], "the prompt")
        self.assertEqual((result.answers, result.status), ("3", 3))
        self.check_terminated(result)
        self.assertIsNone(installed(result, "VELTRO.ADV"))
        self.assertIsNone(installed(result, "MIDISEL.BAT"))

    def test_the_sound_batch_file_answered_retry_and_escape(self):
        files, first = sound_files()
        for key, status, batch in ((RETRY, 0, f"{first}>NUL\r\nPART2\r\n".encode()),
                                   (ESCAPE, 3, None)):
            with self.subTest(key=key):
                result = self.run_program("SELSOUND.COM", files, [ENTER, key],
                                          critical="create:SOUNDSEL.BAT")
                self.check_prompt(result.screens()[1], "the prompt")
                self.assertEqual(result.status, status)
                self.assertEqual(installed(result, "SOUNDSEL.BAT"), batch)
                if key == ESCAPE:
                    self.check_terminated(result)


class DriverCopyStampTest(DosboxCase):
    def test_the_copy_sets_the_sources_date_and_time(self):
        files = midi_files()
        fixture = self.fixture(files, [START_DIRECTORY])
        source_time = time.mktime((1999, 12, 31, 23, 58, 46, 0, 0, -1))  # local, as DOSBox
        os.utime(fixture / START_DIRECTORY / "AAA.ADV", (source_time, source_time))
        result = self.run_dos(dos_program("SELMIDI.COM"), fixture, ENTER, cwd=START_DIRECTORY)
        dos_time = (23 << 11) | (58 << 5) | (46 // 2)
        dos_date = ((1999 - 1980) << 9) | (12 << 5) | 31
        self.assertEqual(result.stamps, [("get", dos_time, dos_date), ("set", dos_time, dos_date)])
        self.assertEqual(installed(result, "VELTRO.ADV"), files[f"{START_DIRECTORY}/AAA.ADV"])


if __name__ == "__main__":
    sys.exit(dosbox_case.main())
