#!/usr/bin/env python3
"""The DOS programs' command tail: /? prints a short help and ends with status 0, anything but
blanks is refused with one line and status 2, and neither reads or writes a file nor waits for
a key; a tail of blanks runs the program as the install chain starts it."""

import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
import dosbox_case  # noqa: E402
from dosbox_case import DosboxCase, dos_program, examples  # noqa: E402

ESCAPE = "27"
PROGRAMS = {"SELMIDI": "midi", "SELSOUND": "sound"}
BATCH_FILES = {"SELMIDI": "MIDISEL.BAT", "SELSOUND": "SOUNDSEL.BAT"}


def files_of(directory):
    return {path.relative_to(directory): path.read_bytes()
            for path in sorted(directory.rglob("*")) if path.is_file()}


def rows_starting_with(screen, text):
    return [row for row in range(25) if screen.row_text(row).startswith(text)]


class CommandTailTest(DosboxCase):
    def run_with_tail(self, name, tail, keys=""):
        fixture = examples(PROGRAMS[name])
        result = self.run_dos(dos_program(f"{name}.COM"), fixture, keys, tail=tail)
        return result, fixture

    def assert_nothing_written(self, result, fixture):
        self.assertEqual(files_of(result.out / "c"), files_of(fixture), "the directory changed")

    def test_slash_question_mark_prints_the_help(self):
        for name in PROGRAMS:
            for tail in (" /?", "/?", "   /?  "):
                with self.subTest(program=name, tail=tail):
                    result, fixture = self.run_with_tail(name, tail)
                    self.assert_exit_file(result, 0)
                    screens = result.screens()
                    self.assertEqual(len(screens), 1, "no key was waited for")
                    screen = screens[0]
                    # Each line of the help starts a row: DOS line ends, nothing wrapped.
                    for line in (f"{name}: the ", f"Usage: {name} [/?]", "ERRORLEVEL: 0 done"):
                        self.assertTrue(rows_starting_with(screen, line),
                                        f"no row starts with {line!r}:\n{screen.text()}")
                    first = rows_starting_with(screen, f"{name}: the ")[-1]
                    last = rows_starting_with(screen, "ERRORLEVEL: 0 done")[-1]
                    self.assertEqual(last - first, 5, "the help up to its ERRORLEVEL line")
                    self.assert_nothing_written(result, fixture)

    def test_any_other_tail_is_refused_with_one_line(self):
        for name in PROGRAMS:
            for tail in (" /X", " SOUND", " /? /?", " /??", " ?"):
                with self.subTest(program=name, tail=tail):
                    result, fixture = self.run_with_tail(name, tail)
                    self.assert_exit_file(result, 2)
                    screens = result.screens()
                    self.assertEqual(len(screens), 1, "no key was waited for")
                    message = f"{name}: unexpected argument (see {name} /?)"
                    self.assertTrue(rows_starting_with(screens[0], message), screens[0].text())
                    self.assert_nothing_written(result, fixture)

    def test_a_tail_of_blanks_runs_the_program(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                result, _ = self.run_with_tail(name, "  ", ESCAPE)
                self.assert_exit_file(result, 0)
                self.assertEqual(len(result.screens()), 2, "the menu, then the end")
                written = (result.out / "c" / BATCH_FILES[name]).read_bytes()
                self.assertEqual(written, b"CLS\r\n")


if __name__ == "__main__":
    sys.exit(dosbox_case.main())
