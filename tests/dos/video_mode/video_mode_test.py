#!/usr/bin/env python3
"""SELSOUND run from the disk in drive A: after a program left another video mode: SETMODE is
typed at the A:\\> prompt, then SELSOUND. The programs draw on the 80-column text screen: from
40 columns or a graphics mode they set 80x25 text before the first draw and the earlier mode
when they end; 80x50 text stays as it is, drawn in its top 25 rows. Setting the earlier mode
clears the screen: the words the program ended with are written again at its top, as plain
lines, before the shell goes on. The feeder logs the BIOS's mode, columns and rows with each
screen file."""

import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
import dosbox_case  # noqa: E402
import dosbox_run  # noqa: E402
from disk_case import DiskCase  # noqa: E402
from dosbox_case import tool  # noqa: E402
from dosbox_run import typed_keys  # noqa: E402
from text_screen import COLUMNS, ROWS, TextScreen  # noqa: E402

DOWN, ENTER, ESCAPE = "336", "13", "27"
TEXT_80X25 = (3, 80, 25)
SOUND_BATCH = b"PCM8.COM>NUL\r\nPART2\r\n"  # the second entry, as in the disk tests
TITLE_WORDS = ("VELTRO/KARNEF Demo Disk", "Digitized Sound Driver Selection Menu")
SHELL_PROMPT = "A:\\>"
PLAIN = 0x07  # light grey on black, as the mode's cleared screen


class VideoModeTest(DiskCase):
    def run_selsound(self, set_mode, keys, machine=dosbox_run.DEFAULT_MACHINE, critical=None):
        """Types set_mode (a SETMODE command, or nothing), SELSOUND, keys, then EXIT. Returns
        the run, the files on the image, and the index of the program's first screen."""
        image = self.disk_copy()
        before = typed_keys(f"{set_mode}\r" if set_mode else "") + " " + typed_keys("SELSOUND\r")
        script = " ".join([before, keys, typed_keys("EXIT\r")])
        result = self.run_shell(image, script, self.scratch / "out",
                                tools=[tool("SETMODE.COM")], timeout=20, machine=machine,
                                critical=critical)
        self.assertEqual((result.status, result.ranout), (0, False), "EXIT ended the shell")
        self.assertEqual(len(result.video_modes), len(result.screen_paths))
        return result, self.read_image(image), len(before.split())

    def menu_of_a_plain_start(self):
        """The menu's screen when SELSOUND starts in 80x25 text, as DOSBox starts."""
        result, _, first = self.run_selsound("", ENTER)
        self.assertEqual(result.video_modes[first], TEXT_80X25)
        return result.screens()[first]

    def assert_same_cells(self, screen, expected, what):
        cells = {(row, column): expected.cell(row, column)
                 for row in range(ROWS)
                 for column in range(COLUMNS)}
        self.assert_screen(screen, cells, what)

    def test_other_modes_give_80x25_text_for_the_run_and_come_back_after_it(self):
        menu = self.menu_of_a_plain_start()
        cases = [  # what a program left, SETMODE's tail, the keys, SOUNDSEL.BAT
            ("40x25 text", "1", f"{DOWN} {ENTER}", SOUND_BATCH),
            ("40x25 text, ESC", "1", ESCAPE, b"CLS\r\n"),
            ("VGA 320x200 graphics", "19", f"{DOWN} {ENTER}", SOUND_BATCH),
            ("CGA 320x200 graphics", "4", f"{DOWN} {ENTER}", SOUND_BATCH),
        ]
        for what, mode, keys, batch in cases:
            with self.subTest(what):
                result, files, first = self.run_selsound(f"D:\\SETMODE {mode}", keys)
                modes = result.video_modes
                earlier = modes[first - 1]
                self.assertEqual(earlier[0], int(mode), "SETMODE set the mode")
                program_reads = len(keys.split())
                self.assertEqual(modes[first:first + program_reads],
                                 [TEXT_80X25] * program_reads, "the program's key waits")
                self.assertEqual(modes[first + program_reads:],
                                 [earlier] * len(modes[first + program_reads:]),
                                 "the shell after the program")
                self.assert_same_cells(result.screens()[first], menu, f"{what}: the menu")
                self.assertEqual(files["SOUNDSEL.BAT"], batch)

    def test_other_adapters_modes_give_80x25_text_for_the_run_and_come_back_after_it(self):
        menu = self.menu_of_a_plain_start()
        cases = [  # the adapter, SETMODE's tail, the mode the program runs in
            ("cga", "1", TEXT_80X25),
            ("cga", "4", TEXT_80X25),
            ("tandy", "1", TEXT_80X25),
            ("pcjr", "1", TEXT_80X25),
            ("ega", "1", TEXT_80X25),
            ("ega", "16", TEXT_80X25),  # EGA's 640x350 graphics
            ("ega", "3 50", (3, 80, 43)),  # the 8x8 font gives an EGA 43 rows: they stay
        ]
        for adapter, mode, running in cases:
            with self.subTest(adapter=adapter, mode=mode):
                result, files, first = self.run_selsound(
                    f"D:\\SETMODE {mode}", f"{DOWN} {ENTER}", dosbox_run.Machine(machine=adapter))
                modes = result.video_modes
                self.assertEqual(modes[first:first + 2], [running] * 2, "the program's key waits")
                self.assertEqual(modes[first + 2:], [modes[first - 1]] * len(modes[first + 2:]),
                                 "the shell after the program: the earlier mode")
                self.assert_same_cells(result.screens()[first], menu, f"{adapter}: the menu")
                self.assertEqual(files["SOUNDSEL.BAT"], SOUND_BATCH)

    def assert_40_column_rows(self, screen, rows, what):
        """The first rows of a 40x25 text screen (40 cells a row in its memory), each cell
        plain, hold these lines, blanks after each."""
        narrow = TextScreen(screen.data, columns=40)
        for row, line in enumerate(rows):
            cells = [narrow.cell(row, column) for column in range(40)]
            expected = [(byte, PLAIN) for byte in line.ljust(40).encode("cp437")]
            self.assertEqual(cells, expected, f"{what}: row {row}")

    def test_the_last_words_are_written_again_in_the_mode_given_back(self):
        # After a choice the title screen stands: its two lines of text come back at the top
        # of the 40-column screen, on each adapter, the shell's prompt after them. ESC ends on
        # a cleared screen: nothing comes back. ESC at the disk error prompt (the batch file's
        # create fails) leaves "Installation terminated!".
        words = [*TITLE_WORDS, ""]
        cases = [  # the adapter, the keys, the failing create, the rows after the program
            ("svga_s3", f"{DOWN} {ENTER}", None, words),
            ("cga", f"{DOWN} {ENTER}", None, words),
            ("tandy", f"{DOWN} {ENTER}", None, words),
            ("pcjr", f"{DOWN} {ENTER}", None, words),
            ("ega", f"{DOWN} {ENTER}", None, words),
            ("svga_s3", ESCAPE, None, [""]),
            ("svga_s3", f"{ENTER} {ESCAPE}", "create:SOUNDSEL.BAT",
             ["Installation terminated!", ""]),
        ]
        for adapter, keys, critical, rows in cases:
            with self.subTest(adapter=adapter, keys=keys):
                result, _, first = self.run_selsound(
                    "D:\\SETMODE 1", keys, dosbox_run.Machine(machine=adapter), critical)
                after = first + len(keys.split())
                self.assertEqual(result.video_modes[after], (1, 40, 25), "the mode given back")
                self.assert_40_column_rows(result.screens()[after], [*rows, SHELL_PROMPT],
                                           f"{adapter}, keys {keys}")

    def test_the_title_words_are_drawn_again_in_a_graphics_mode_given_back(self):
        # The BIOS draws them in the graphics mode; they move the shell's prompt down by two
        # rows, from row 1 to row 3 (the cursor's place in the BIOS data area).
        for adapter, mode in (("svga_s3", "19"), ("cga", "4"), ("ega", "16")):
            with self.subTest(adapter=adapter, mode=mode):
                result, _, first = self.run_selsound(f"D:\\SETMODE {mode}", f"{DOWN} {ENTER}",
                                                     dosbox_run.Machine(machine=adapter))
                screen = result.screens()[first + 2]
                self.assertEqual(result.video_modes[first + 2][0], int(mode))
                self.assertEqual(screen.cursor, (len(TITLE_WORDS) + 1, len(SHELL_PROMPT)),
                                 "the cursor after the shell's prompt")

    def test_80x50_text_stays_and_the_screen_is_drawn_in_its_top_25_rows(self):
        menu = self.menu_of_a_plain_start()
        result, files, first = self.run_selsound("D:\\SETMODE 3 50", ENTER)
        self.assertEqual(set(result.video_modes[first - 1:]), {(3, 80, 50)})
        self.assert_same_cells(result.screens()[first], menu, "the menu in 80x50")
        self.assertEqual(files["SOUNDSEL.BAT"][-7:], b"PART2\r\n")


if __name__ == "__main__":
    sys.exit(dosbox_case.main())
