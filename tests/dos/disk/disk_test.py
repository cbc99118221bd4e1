#!/usr/bin/env python3
"""The demo and install disk as DOS users get it. The floppy image holds the whole sample disk
and nothing that the chain writes; the zip holds the two programs and the same README.TXT. In
DOSBox the install chain runs from drive A: as a user runs it: the image is mounted as A:,
INSTALL is typed at the A:\\> prompt and the keys go through both selectors. What the chain
wrote is read back from the image with mtools; a resident logger records every program that
ran. The disk error prompt stands in for a write-protected disk, which DOSBox cannot give."""

import re
import sys
import zipfile
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
import dosbox_case  # noqa: E402
import fat_image  # noqa: E402
from disk_case import DiskCase, disk_image, disk_zip  # noqa: E402
from dosbox_case import dos_program, examples, put_text, tool  # noqa: E402
from dosbox_run import typed_keys  # noqa: E402
from text_screen import COLUMNS, ROWS  # noqa: E402

DOWN, ENTER, ESCAPE, RETRY = "336", "13", "27", "82"
FLOPPY_BYTES = 1440 * 1024
CLUSTER_BYTES = 512
SCREEN_ATTRIBUTE = 0x07  # the shell's grey on black
PANEL_ATTRIBUTE = 0x1F  # the title screen's white on blue
DIALOG_ATTRIBUTE = 0x4F  # the disk error prompt's white on red
PLAIN_ATTRIBUTE = 0x0F  # the plain screen a selector leaves (and a terminate): white on black
LOGGER_COMMAND = "D:\\EXECLOG E:\\EXECS.LOG\r"
PROGRAMS = ("SELMIDI.COM", "SELSOUND.COM")
CHAIN_FILES = ("INSTALL.BAT", "PART2.BAT", "PART3.BAT", "README.TXT", "VELTRO.COM")
WRITTEN_BY_THE_CHAIN = ("SOUNDSEL.BAT", "MIDISEL.BAT", "VELTRO.ADV")
DOS_NAME = re.compile(r"^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$")

# The second entry of each sorted list. The MIDI one is 2,688 bytes: DOSBox 0.74 gives a file
# that it writes on an image one cluster more than it needs when its size is a multiple of the
# cluster (fsck.fat then reports a chain longer than the file), a fault of its own.
SOUND_CHOICE, MIDI_CHOICE = "PCM8.COM", "BWAVE16.ADV"
CHOOSE_SECOND = f"{DOWN} {ENTER}"
SOUND_BATCH = b"PCM8.COM>NUL\r\nPART2\r\n"
MIDI_BATCH = b"VELTRO 64>NUL\r\nPART3\r\n"
STALE_BATCH = b"ECHO an earlier run's choice\r\nPART2\r\n"


def sample_files():
    """The sample drivers of both kits: {name: bytes}."""
    paths = [*examples("midi").glob("*.AD?"), *examples("sound").glob("*.COM")]
    return {path.name: path.read_bytes() for path in paths}


class DiskImageTest(DiskCase):
    def test_a_clean_fat12_floppy_of_1440_kib(self):
        data = disk_image().read_bytes()
        self.assertEqual(len(data), FLOPPY_BYTES)
        boot = data[:512]
        self.assertEqual(int.from_bytes(boot[11:13], "little"), 512, "bytes per sector")
        self.assertEqual(int.from_bytes(boot[19:21], "little"), 2880, "sectors")
        self.assertEqual(boot[21], 0xF0, "media byte of a 1.44 MB floppy")
        self.assertEqual(boot[54:62], b"FAT12   ")
        self.assertEqual(boot[510:512], b"\x55\xaa")
        self.assert_clean_file_system(disk_image())

    def test_holds_the_sample_disk_and_nothing_the_chain_writes(self):
        files = self.read_image(disk_image())
        expected = {**sample_files(), **{name: dos_program(name).read_bytes() for name in PROGRAMS}}
        self.assertEqual(sorted(files), sorted([*expected, *CHAIN_FILES]))
        for name, data in expected.items():
            self.assertEqual(files[name], data, name)

    def test_has_room_for_what_the_chain_writes(self):
        largest_driver = max(len(data) for name, data in sample_files().items()
                             if name.endswith(".ADV"))
        clusters = -(-largest_driver // CLUSTER_BYTES) + 2  # the copy and two batch files
        self.assertGreaterEqual(self.free_bytes(disk_image()), clusters * CLUSTER_BYTES)

    def test_text_files_have_dos_line_ends_and_fit_the_screen(self):
        """CR LF after every line, no Ctrl-Z, ASCII, and at most 79 columns: TYPE on an
        80-column screen would wrap an 80-column line into an extra empty one."""
        files = self.read_image(disk_image())
        for name in [name for name in files if name.endswith((".BAT", ".TXT"))]:
            data = files[name]
            self.assertTrue(data.endswith(b"\r\n"), name)
            lines = data[:-2].split(b"\r\n")
            for number, line in enumerate(lines, 1):
                self.assertFalse(b"\r" in line or b"\n" in line or b"\x1a" in line,
                                 f"{name} line {number}: {line!r}")
                self.assertTrue(line.isascii(), f"{name} line {number}: {line!r}")
                self.assertLessEqual(len(line), 79, f"{name} line {number}: {line!r}")

    def test_readme_says_what_the_disk_is_how_to_run_it_and_that_it_needs_a_386(self):
        readme = self.read_image(disk_image())["README.TXT"].decode("ascii")
        for words in ("VELTRO/KARNEF Demo Disk", "386", "  A:", "  INSTALL", "IMGMOUNT A"):
            self.assertIn(words, readme)
        source = Path(__file__).resolve().parents[3] / "disk" / "README.TXT"
        self.assertEqual(readme, source.read_text(encoding="ascii").replace("\n", "\r\n"),
                         "the image's README.TXT is disk/README.TXT with DOS line ends")

    def test_zip_holds_the_programs_and_the_readme_under_dos_names(self):
        self.assertRegex(disk_zip().name, DOS_NAME)
        image_files = self.read_image(disk_image())
        with zipfile.ZipFile(disk_zip()) as archive:
            self.assertIsNone(archive.testzip())
            entries = archive.infolist()
            self.assertEqual([entry.filename for entry in entries],
                             [*PROGRAMS, "README.TXT"])
            for entry in entries:
                self.assertRegex(entry.filename, DOS_NAME)
                self.assertEqual(entry.create_system, 0, f"{entry.filename}: made by MS-DOS")
                self.assertEqual(archive.read(entry), image_files[entry.filename],
                                 f"{entry.filename} as on the image")


class InstallFromDriveATest(DiskCase):
    def install(self, keys, critical=None, stale=None):
        """Types INSTALL at A:\\> on a copy of the image, then keys, then EXIT; stale: files
        put on the copy first, as an earlier run would have left them. Returns the run and the
        copy."""
        image = self.disk_copy()
        fat_image.put_files(image, stale or {})
        script = " ".join([typed_keys(LOGGER_COMMAND), typed_keys("INSTALL\r"), keys,
                           typed_keys("EXIT\r")])
        result = self.run_shell(
            image, script, self.scratch / "out", tools=[tool("EXECLOG.COM")], critical=critical,
            timeout=20, hint=" (a chain that wants more keys than the script holds hangs at the "
            "shell's prompt until the time limit)")
        self.assertEqual((result.status, result.ranout, result.aborted), (0, False, False),
                         "the shell ended with EXIT, every key used")
        self.assertEqual(result.cwd, "A:\\")
        self.assert_clean_file_system(image)
        return result, image

    def programs_run(self, result):
        """The programs the chain ran, in order: (file name, command tail)."""
        return self.programs_logged(result.out / "e" / "EXECS.LOG")

    def assert_written(self, image, written, stale=None):
        """The image holds the disk as built plus written, the files the chain wrote (or
        stale ones it left as they were)."""
        before = self.read_image(disk_image())
        expected = {**before, **(stale or {}), **written}
        after = self.read_image(image)
        self.assertEqual(sorted(after), sorted(expected))
        for name, data in expected.items():
            self.assertEqual(after[name], data, name)

    def assert_menu_shown(self, result, title):
        """Some screen of the run is the selector's title screen: the banner in the top frame
        and the menu title on row 3, white on blue. (The compare tests check each screen cell
        by cell against the Linux build's.)"""
        screens = [screen for screen in result.screens()
                   if screen.row_text(2)[1:79].strip() == title]
        self.assertTrue(screens, f"no screen shows {title!r}")
        for row, text in ((0, " VELTRO/KARNEF Demo Disk "), (2, title)):
            column = screens[0].row_text(row).index(text)
            self.assert_cells(screens[0], row, column, text, PANEL_ATTRIBUTE, title)

    def assert_final_screen(self, result, lines, attribute=SCREEN_ATTRIBUTE):
        """The last screen: these lines from row 0, every other cell blank, all in the
        attribute that the screen was last cleared in."""
        cells = {(row, column): (0x20, attribute) for row in range(ROWS)
                 for column in range(COLUMNS)}
        for row, line in enumerate(lines):
            put_text(cells, row, 0, line, attribute)
        self.assert_screen(result.screens()[-1], cells, "the screen after EXIT")

    def test_choices_in_both_selectors_install_on_the_disk(self):
        result, image = self.install(f"{CHOOSE_SECOND} {CHOOSE_SECOND}")
        self.assertEqual(self.programs_run(result), [
            ("SELSOUND.COM", ""), (SOUND_CHOICE, ""), ("SELMIDI.COM", ""), ("VELTRO.COM", "64")])
        midi_driver = (examples("midi") / MIDI_CHOICE).read_bytes()
        self.assert_written(image, {"SOUNDSEL.BAT": SOUND_BATCH, "MIDISEL.BAT": MIDI_BATCH,
                                    "VELTRO.ADV": midi_driver})
        self.assert_menu_shown(result, "Digitized Sound Driver Selection Menu")
        self.assert_menu_shown(result, "Midi Driver Selection Menu")
        self.assert_final_screen(result, ["Part 3: the install chain is complete.", "A:\\>EXIT"],
                                 PLAIN_ATTRIBUTE)

    def test_escape_at_the_sound_selector_ends_the_chain(self):
        result, image = self.install(ESCAPE)
        self.assertEqual(self.programs_run(result), [("SELSOUND.COM", "")])
        self.assert_written(image, {"SOUNDSEL.BAT": b"CLS\r\n"})
        self.assert_final_screen(result, ["A:\\>EXIT"])

    def test_escape_at_the_midi_selector_ends_the_chain(self):
        result, image = self.install(f"{CHOOSE_SECOND} {ESCAPE}")
        self.assertEqual([name for name, _ in self.programs_run(result)],
                         ["SELSOUND.COM", SOUND_CHOICE, "SELMIDI.COM"])
        self.assert_written(image, {"SOUNDSEL.BAT": SOUND_BATCH, "MIDISEL.BAT": b"CLS\r\n"})
        self.assert_final_screen(result, ["A:\\>EXIT"])

    def test_disk_error_at_a_batch_file_retried_or_terminated(self):
        """A batch file that cannot be created (as on a write-protected disk): R once the disk
        is writable again goes on as if nothing had happened; ESC ends the selector with
        "Installation terminated!" and the chain stops, also where an earlier run left the
        batch file that it would go on with. (No earlier file where the create succeeds:
        DOSBox 0.74 loses the clusters of a file that a create cuts to length 0.)"""
        midi_driver = (examples("midi") / MIDI_CHOICE).read_bytes()
        stale_sound, stale_midi = {"SOUNDSEL.BAT": STALE_BATCH}, {"MIDISEL.BAT": STALE_BATCH}
        cases = [
            ("SOUNDSEL.BAT", f"{CHOOSE_SECOND} {RETRY} {CHOOSE_SECOND}", {}, "1",
             ["SELSOUND.COM", SOUND_CHOICE, "SELMIDI.COM", "VELTRO.COM"],
             {"SOUNDSEL.BAT": SOUND_BATCH, "MIDISEL.BAT": MIDI_BATCH, "VELTRO.ADV": midi_driver},
             "Part 3: the install chain is complete."),
            ("SOUNDSEL.BAT", f"{CHOOSE_SECOND} {ESCAPE}", stale_sound, "3", ["SELSOUND.COM"],
             {}, "The install stopped in part 1."),
            ("MIDISEL.BAT", f"{CHOOSE_SECOND} {CHOOSE_SECOND} {ESCAPE}", stale_midi, "3",
             ["SELSOUND.COM", SOUND_CHOICE, "SELMIDI.COM"],
             {"SOUNDSEL.BAT": SOUND_BATCH, "VELTRO.ADV": midi_driver},
             "The install stopped in part 2."),
        ]
        for batch, keys, stale, answers, programs, written, last_line in cases:
            with self.subTest(batch=batch, answers=answers):
                result, image = self.install(keys, critical=f"create:{batch}", stale=stale)
                self.assertEqual(result.answers, answers, "the prompt's answers to DOS")
                self.assertEqual([name for name, _ in self.programs_run(result)], programs)
                self.assert_written(image, written, stale)
                prompt = [screen for screen in result.screens()
                          if screen.row_text(10)[28:53] == "A disk error has occured!"]
                self.assertTrue(prompt, "the disk error prompt was shown")
                self.assert_cells(prompt[0], 10, 28, "A disk error has occured!",
                                  DIALOG_ATTRIBUTE)
                final = result.screens()[-1]
                if answers == "3":
                    self.assert_cells(final, 0, 0, "Installation terminated!".ljust(80),
                                      PLAIN_ATTRIBUTE)
                self.assert_line_shown(final, last_line)

    def assert_line_shown(self, screen, line):
        """Some row of the screen holds the line, where the cursor stood. After a terminate
        that is where the prompt found it: the prompt puts the cursor back before it ends."""
        rows = [row for row in range(ROWS) if line in screen.row_text(row)]
        self.assertTrue(rows, f"no row shows {line!r}\nscreen:\n{screen.text()}")
        self.assertEqual(screen.row_text(rows[0] + 1).rstrip(), "A:\\>EXIT",
                         f"the prompt after {line!r}\nscreen:\n{screen.text()}")

if __name__ == "__main__":
    sys.exit(dosbox_case.main())
