#!/usr/bin/env python3
"""The DOS programs on real DOS kernels: FreeDOS (with FreeCOM) and Enhanced DR-DOS (with
SvarCOM), each booted from its floppy in QEMU with the demo disk in drive B:. Unlike DOSBox,
these kernels raise real critical errors (a write-protected disk, an empty drive), take
Ctrl-Break and leave whatever video mode the user last set.

Every row of CASES runs on each kernel, as one CTest test each (name: <kernel>.<case>), on its
own copies of the images. A row types a command at the prompt, then goes through its steps:
keys, monitor actions (eject, a disk put in) and waits for screens, never fixed sleeps. Where
the DOSBox tests or the Linux build have a screen, it is checked cell by cell: the menus and the
advisory against the Linux screen recorder's run on the same disk, the disk error dialog and the
terminated screen as the DOSBox critical-error tests expect them. The exit status comes through
STATUS.BAT's IF ERRORLEVEL lines; the files afterwards are read with mtools, and fsck.fat -n
must find the disk clean."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from dataclasses import dataclass
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
import fat_image  # noqa: E402
import real_dos  # noqa: E402
from prompt_screens import dialog_cells, terminated_screen  # noqa: E402
from qemu_machine import MachineError  # noqa: E402

SKIPPED_STATUS = 77  # CTest's SKIP_RETURN_CODE of these tests
DIALOG_ATTRIBUTE = 0x4F
SOUND_MENU = "Digitized Sound Driver Selection Menu"
MIDI_MENU = "Midi Driver Selection Menu"
CHAIN_DONE = "Part 3: the install chain is complete."
DOWN_ENTER = ("down", "ret")
PC_SPEAKER = ("down",) * 12 + ("ret",)  # the PC speaker driver: 13th in the sorted MIDI list
SOUND_BATCH = b"PCM8.COM>NUL\r\nPART2\r\n"
FIRST_SOUND_BATCH = b"AW16.COM>NUL\r\nPART2\r\n"
MIDI_BATCH = b"VELTRO 64>NUL\r\nPART3\r\n"
BIG_DRIVER_BYTES = 800000  # with its copy more than a 1.44 MB floppy holds
COPIED_DRIVER_BYTES = 640000  # with its copy less
COPY_CHUNK_BYTES = 65024  # what one read and one write of the copy move
SWAP_SECONDS = 3
EMPTY_DRIVE_WAIT = 60  # DOS tries an empty drive for some seconds before int 24h


BUILD = Path(__file__).resolve().parents[2] / "build"  # the default preset's tree, for a run by hand


def disk_image():
    return Path(os.environ.get("DOS_DISK_IMAGE", BUILD / "dos" / "DEMODISK.IMG"))


def recorder(selector):
    return os.environ.get(f"SCREEN_RECORDER_{selector.upper()}",
                          str(BUILD / "bin" / f"screen_recorder_{selector}"))


def big_driver(size):
    """Bytes whose every prefix tells where a cut copy ends."""
    return bytes((i * 7 + i // 251) & 0xFF for i in range(size))


# The disks in B: at the start of a row.
def demo_disk(path):
    path.write_bytes(disk_image().read_bytes())


def demo_disk_in_sub(path):
    """The demo disk's files in \\SUB, the root empty."""
    fat_image.blank_floppy(path)
    fat_image.put_files(path, fat_image.read_files(disk_image()), "SUB")


def big_driver_disk(path, driver_bytes, others=None):
    """SELMIDI.COM and one MIDI driver of driver_bytes, then the files of others."""
    fat_image.blank_floppy(path)
    program = fat_image.read_files(disk_image())["SELMIDI.COM"]
    fat_image.put_files(path, {"SELMIDI.COM": program, "BIG.ADD": b"Big Card\r\n",
                               "BIG.ADV": big_driver(driver_bytes), **(others or {})})


def filling_disk(path):
    """One MIDI driver that the floppy holds once, and an earlier run's MIDISEL.BAT."""
    big_driver_disk(path, BIG_DRIVER_BYTES, {"MIDISEL.BAT": b"REM " * 200})


def copying_disk(path):
    """One MIDI driver of ten copy chunks that the floppy holds twice."""
    big_driver_disk(path, COPIED_DRIVER_BYTES)


DISKS = {"demo": demo_disk, "sub": demo_disk_in_sub, "filling": filling_disk,
         "copying": copying_disk}


@dataclass(frozen=True)
class Case:
    """One row: the command typed at B:'s prompt (in directory cd), its steps, what it ends
    with. status None: the command is the install chain, which ends with end_text instead of
    a status line. written: the files the row leaves in that directory beside the disk's own
    (on a blank disk put in, alone): {name: bytes, a function of the disk's files, or
    "prefix:SOURCE" for a copy cut short}; None: the disk unchanged, byte for byte."""
    name: str
    command: str
    steps: tuple
    status: int = None
    end_text: str = None
    disk: str = "demo"
    cd: str = ""
    read_only: bool = False
    written: dict = None
    root_after: bool = False
    prompt_after: bool = True  # the shell's prompt comes back (not on an empty drive)
    shell: tuple = ()
    cpu: str = None
    kernels: tuple = ("freedos", "edrdos")
    shown: str = None  # a line that the final screen shows
    # Writes to the sector that this byte of the copy's VELTRO.ADV lands in fail until the disk
    # is taken out and put back ("reinsert").
    failing_byte: int = None


def chain_written(driver):
    return {"SOUNDSEL.BAT": SOUND_BATCH, "MIDISEL.BAT": MIDI_BATCH,
            "VELTRO.ADV": lambda files: files[driver]}


CHAIN_STEPS = (("menu", SOUND_MENU), ("keys",) + DOWN_ENTER, ("menu", MIDI_MENU),
               ("keys",) + DOWN_ENTER)
ADVISORY_STEPS = (("menu", SOUND_MENU), ("keys",) + DOWN_ENTER, ("menu", MIDI_MENU),
                  ("keys",) + PC_SPEAKER, ("advisory",), ("keys", "ret"))
BREAK_STEPS = (("menu", SOUND_MENU), ("break",), ("menu", SOUND_MENU), ("keys",) + DOWN_ENTER,
               ("menu", MIDI_MENU), ("break",), ("menu", MIDI_MENU), ("keys",) + PC_SPEAKER,
               ("advisory",), ("break",), ("advisory",), ("keys", "ret"))
# What DOS or the shell shows when it acts on a break: never on any screen of any row.
BREAK_SIGNS = ("^C", "Control-Break", "Terminate batch")
# A dialog, R: the dialog again (the disk is still protected), ESC: the program ends.
PROTECTED_STEPS = (("dialog",), ("keys", "r"), ("dialog",), ("keys", "esc"))
WRITE_PROTECTED = [
    ("sound_batch", "SELSOUND", (("menu", SOUND_MENU), ("keys", "ret"))),
    ("midi_driver_copy", "SELMIDI", (("menu", MIDI_MENU), ("keys", "ret"))),
    ("midi_batch_after_escape", "SELMIDI", (("menu", MIDI_MENU), ("keys", "esc"))),
]

CASES = [
    Case("chain", "INSTALL", CHAIN_STEPS, end_text=CHAIN_DONE,
         written=chain_written("BWAVE16.ADV")),
    Case("chain_with_the_advisory", "INSTALL", ADVISORY_STEPS, end_text=CHAIN_DONE,
         written=chain_written("PCSPKR.ADV")),
    *[Case(f"write_protected_{name}", f"A:\\STATUS {program}", steps + PROTECTED_STEPS, status=3,
           read_only=True) for name, program, steps in WRITE_PROTECTED],
    *[Case(f"write_protected_{name}_in_a_subdirectory", f"A:\\STATUS {program}",
           steps + PROTECTED_STEPS, status=3, read_only=True, disk="sub", cd="SUB",
           root_after=True) for name, program, steps in WRITE_PROTECTED],
    # The drive emptied at the menu: R tries again, ESC ends; or the disk put back, R goes on.
    Case("empty_drive_escape", "A:\\STATUS SELSOUND",
         (("menu", SOUND_MENU), ("eject",), ("keys", "ret"), ("dialog",), ("retry",),
          ("keys", "esc"), ("terminated",)),
         status=3, prompt_after=False),
    Case("empty_drive_disk_put_back", "A:\\STATUS SELSOUND",
         (("menu", SOUND_MENU), ("eject",), ("keys", "ret"), ("dialog",), ("retry",),
          ("insert", "disk"), ("keys", "r")),
         status=0, written={"SOUNDSEL.BAT": FIRST_SOUND_BATCH}),
    # A blank disk put in at the menu: the driver is not there to copy (status 4), the batch
    # files are written on the blank disk.
    Case("blank_disk_at_the_midi_menu", "A:\\STATUS SELMIDI",
         (("menu", MIDI_MENU), ("insert", "blank"), ("keys", "ret")), status=4,
         written={"MIDISEL.BAT": MIDI_BATCH}),
    Case("blank_disk_at_the_sound_menu", "A:\\STATUS SELSOUND",
         (("menu", SOUND_MENU), ("insert", "blank"), ("keys", "ret")), status=0,
         written={"SOUNDSEL.BAT": FIRST_SOUND_BATCH}),
    # The copy fills the disk: creating MIDISEL.BAT anew frees the old file's clusters, so it
    # is written whole; VELTRO.ADV holds the driver's beginning.
    # The disk fails in the middle of the copy's second write, is taken out and put back in:
    # ESC leaves VELTRO.ADV with the first chunk alone, nothing allocated past it (fsck.fat),
    # and no MIDISEL.BAT; R writes the chunk again and the install goes on.
    Case("disk_fails_during_the_second_write_escape", "A:\\STATUS SELMIDI",
         (("keys", "ret"), ("dialog",), ("reinsert",), ("keys", "esc"), ("terminated",)),
         status=3, disk="copying", failing_byte=COPY_CHUNK_BYTES + COPY_CHUNK_BYTES // 2,
         written={"VELTRO.ADV": lambda files: files["BIG.ADV"][:COPY_CHUNK_BYTES]}),
    Case("disk_fails_during_the_second_write_retry", "A:\\STATUS SELMIDI",
         (("keys", "ret"), ("dialog",), ("reinsert",), ("keys", "r")),
         status=0, disk="copying", failing_byte=COPY_CHUNK_BYTES + COPY_CHUNK_BYTES // 2,
         written={"MIDISEL.BAT": MIDI_BATCH, "VELTRO.ADV": lambda files: files["BIG.ADV"]}),
    Case("disk_fills_during_the_copy", "A:\\STATUS SELMIDI", (("keys", "ret"),), status=4,
         disk="filling", written={"MIDISEL.BAT": MIDI_BATCH, "VELTRO.ADV": "prefix:BIG.ADV"}),
    # Ctrl-Break at the menu, at the advisory and at the dialog changes nothing, under either
    # BREAK setting: no "^C", neither DOS nor the shell acts on it, the next keys go on as
    # usual. At the menu of SELSOUND alone (Ctrl-C too), in the chain at both menus and the
    # advisory (the shell runs a batch file there), and at the dialog (Ctrl-C too).
    *[Case(f"break_{state.lower()}_at_the_menu", "A:\\STATUS SELSOUND",
           (("menu", SOUND_MENU), ("break",), ("menu", SOUND_MENU), ("keys", "ctrl-c"),
            ("menu", SOUND_MENU), ("keys",) + DOWN_ENTER),
           status=0, written={"SOUNDSEL.BAT": SOUND_BATCH}, shell=(f"BREAK {state}",))
      for state in ("OFF", "ON")],
    *[Case(f"break_{state.lower()}_in_the_chain", "INSTALL", BREAK_STEPS,
           end_text=CHAIN_DONE, written=chain_written("PCSPKR.ADV"), shell=(f"BREAK {state}",))
      for state in ("OFF", "ON")],
    *[Case(f"break_{state.lower()}_at_the_dialog", "A:\\STATUS SELSOUND",
           (("menu", SOUND_MENU), ("keys", "ret"), ("dialog",), ("break",), ("dialog",),
            ("keys", "ctrl-c"), ("dialog",), ("insert", "disk"), ("keys", "r")),
           status=0, read_only=True, written={"SOUNDSEL.BAT": FIRST_SOUND_BATCH},
           shell=(f"BREAK {state}",))
      for state in ("OFF", "ON")],
    # Little memory left: too little to start (the message, status 1, nothing written), enough
    # for the menu but not for the copy's buffer (VELTRO.ADV created empty, status 4), enough.
    Case("too_little_memory_to_start", "A:\\LOWMEM 63 SELMIDI", (), status=1,
         shown="Not enough memory"),
    Case("too_little_memory_to_copy", "A:\\LOWMEM 100 SELMIDI",
         (("menu", MIDI_MENU), ("keys",) + DOWN_ENTER), status=4,
         written={"MIDISEL.BAT": MIDI_BATCH, "VELTRO.ADV": b""}),
    Case("memory_enough_to_copy", "A:\\LOWMEM 128 SELMIDI",
         (("menu", MIDI_MENU), ("keys",) + DOWN_ENTER), status=0,
         written={"MIDISEL.BAT": MIDI_BATCH, "VELTRO.ADV": lambda files: files["BWAVE16.ADV"]}),
    # An 8086 or a 286 (as OLDCPU has the flags): the refusal, status 1, nothing written.
    *[Case(f"{program.lower()}_refused_on_an_{processor}", f"A:\\ONCPU {model} {program}", (),
           status=1, shown="This program needs a 386 or later")
      for model, processor in (("86", "8086"), ("286", "80286"))
      for program in ("SELMIDI", "SELSOUND")],
    Case("chain_on_a_486", "INSTALL", CHAIN_STEPS, end_text=CHAIN_DONE,
         written=chain_written("BWAVE16.ADV"), cpu="486"),
    Case("chain_on_a_pentium", "INSTALL", CHAIN_STEPS, end_text=CHAIN_DONE,
         written=chain_written("BWAVE16.ADV"), cpu="pentium"),
    # Started in 40x25 text, the program draws in 80x25 and gives 40x25 back at its end.
    Case("from_40_columns", "A:\\STATUS SELSOUND",
         (("menu", SOUND_MENU), ("mode", 3, 80, 25), ("keys", "esc")),
         status=0, written={"SOUNDSEL.BAT": b"CLS\r\n"}, shell=("A:\\MODE40",)),
    # Started in 80x50 text, the program draws in the top 25 rows and leaves 80x50.
    Case("from_50_rows", "A:\\STATUS SELSOUND",
         (("menu", SOUND_MENU), ("mode", 3, 80, 50), ("keys", "esc")),
         status=0, written={"SOUNDSEL.BAT": b"CLS\r\n"}, shell=("A:\\MODE50",),
         kernels=("freedos",)),
    # Started in a graphics mode that a game left (VGA's 13h, CGA's 4), the program draws in
    # 80x25 text and gives the graphics mode back at its end.
    *[Case(f"from_mode_{mode}", f"A:\\GRAPHIC MODE{mode} SELSOUND",
           (("menu", SOUND_MENU), ("mode", 3, 80, 25), ("keys", "esc")),
           status=0, written={"SOUNDSEL.BAT": b"CLS\r\n"}, kernels=("freedos",))
      for mode in ("13", "4")],
]
# The video mode after the program: (mode, columns, rows) at the prompt, or for a graphics
# mode the mode that TEXT.COM found.
VIDEO_MODE_AFTER = {"from_40_columns": (1, 40, 25), "from_50_rows": (3, 80, 50)}
GRAPHICS_MODE_AFTER = {"from_mode_13": 0x13, "from_mode_4": 4}


class Expected:
    """The Linux build's screens for the demo disk, from its screen recorders (run once)."""
    _screens = {}

    @classmethod
    def screen(cls, what):
        if what not in cls._screens:
            selector, keys, index = {
                SOUND_MENU: ("sound", "27", 0),
                MIDI_MENU: ("midi", "27", 0),
                "advisory": ("midi", " ".join(["336"] * 12 + ["13", "13"]), 13),
            }[what]
            with tempfile.TemporaryDirectory(prefix="real-dos-expected-") as scratch:
                fixture = Path(scratch) / "disk"
                fixture.mkdir()
                for name, data in fat_image.read_files(disk_image()).items():
                    (fixture / name).write_bytes(data)
                out = Path(scratch) / "out"
                subprocess.run([recorder(selector), "--dir", str(fixture), "--keys", keys,
                                "--out", str(out)], check=False, capture_output=True)
                data = (out / "screens" / f"{index:03d}.scr").read_bytes()
            cells = {divmod(offset // 2, 80): (data[offset], data[offset + 1])
                     for offset in range(0, 4000, 2)}
            cls._screens[what] = cells
        return cls._screens[what]


def differences(screen, cells):
    return [(position, screen.cell(*position), cell) for position, cell in cells.items()
            if screen.cell(*position) != cell]


def has_dialog(screen):
    return not differences(screen, dialog_cells())


# The BIOS's floppy motor count (0x440): 255 while a diskette operation runs, then 37 ticks
# that the timer counts down to the motor's stop.
MOTOR_BUSY = 255
MOTOR_TICKS = 37


def last_floppy_access(screen):
    """The timer tick (0x46C) at which the last diskette operation ended, as the motor count
    tells it; None while one runs or after the motor has stopped."""
    motor = screen.bios[0x40]
    if motor == MOTOR_BUSY or motor == 0:
        return None
    return int.from_bytes(screen.bios[0x6C:0x70], "little") - (MOTOR_TICKS - motor)


def floppy_tried_since(screen, before):
    """Whether a diskette operation has run since the one that ended at tick `before`."""
    if screen.bios[0x40] == MOTOR_BUSY:
        return True
    now = last_floppy_access(screen)
    return now is not None and (before is None or now > before + 1)


def status_written(screen):
    """STATUS.BAT's line is on the screen whole: the cursor has gone on to a later row (the
    shell writes a line a character at a time)."""
    rows = [row for row in range(screen.rows) if "STATUS=" in screen.row_text(row)]
    return bool(rows) and screen.cursor[0] > rows[-1]


def shown_by(screen, command):
    """The lines (trailing blanks and empty lines left out) that a command typed at the prompt
    wrote, the prompt back after them."""
    rows = screen.lines()[:screen.cursor[0]]
    typed = max(row for row, line in enumerate(rows) if line.rstrip().endswith(">" + command))
    return [line.rstrip() for line in rows[typed + 1:] if line.strip()]


def text_mode(screen):
    """(mode, columns, rows) from the BIOS data area."""
    bios = screen.bios
    return bios[0x49], bios[0x4A], bios[0x84] + 1


class RealDosTest(unittest.TestCase):
    kernel = None
    maxDiff = None

    def setUp(self):
        missing = real_dos.missing_for(self.kernel)
        if missing:
            self.skipTest(missing)
        if not disk_image().is_file():
            self.fail(f"{disk_image()} is not built: build the target dos_disk")
        self.scratch = Path(tempfile.mkdtemp(prefix=f"real-dos-{self.kernel}-"))
        if os.environ.get("REAL_DOS_KEEP"):  # the images and QEMU's log, to look at by hand
            print(f"kept: {self.scratch}")
        else:
            self.addCleanup(shutil.rmtree, self.scratch, True)

    def wait(self, machine, condition, what, timeout=30, interval=0.1):
        try:
            return machine.wait_for(condition, timeout, interval, what=what)
        except MachineError as error:
            self.fail(f"{self.kernel}: {error}")

    def wait_cells(self, machine, cells, what, timeout=30, cursor_hidden=False):
        """Waits until the screen shows cells (and the cursor is hidden, if asked); on time
        out names the first differing cells."""
        def condition(screen):
            return not differences(screen, cells) and (not screen.cursor_shown) >= cursor_hidden
        try:
            return machine.wait_for(condition, timeout, what=what)
        except MachineError as error:
            screen = machine.screen()
            found = [f"({r},{c}) {have} not {want}" for (r, c), have, want
                     in differences(screen, cells)[:8]]
            self.fail(f"{self.kernel}: {error}\nfirst differing cells: {'; '.join(found)}; "
                      f"cursor shape {screen.cursor_shape}")

    def run_case(self, case):
        disk = self.scratch / "DISK.IMG"
        DISKS[case.disk](disk)
        before = fat_image.read_files(disk, case.cd)
        before_image = disk.read_bytes()
        spare = self.scratch / "SPARE.IMG"  # what "insert disk" puts back: the disk as it was
        spare.write_bytes(before_image)
        blank = self.scratch / "BLANK.IMG"
        fat_image.blank_floppy(blank)
        inserted = disk
        failing_sector = (None if case.failing_byte is None
                          else fat_image.sector_of_new_file(disk, case.failing_byte))
        with real_dos.DosMachine(self.kernel, self.scratch, disk, case.read_only,
                                 case.cpu, failing_sector) as dos:
            machine = dos.machine
            signs = self.watch_for_break_signs(machine)
            self.wait(machine, lambda s: real_dos.at_prompt(s) and s.cursor[0] <= 1,
                      "the prompt after the boot", 60)
            for line in case.shell:
                dos.command(line)
            dos.command("B:")
            if case.cd:
                dos.command(f"CD {case.cd}")
            machine.type_text(case.command + "\n")
            for step in case.steps:
                inserted = self.step(machine, step, spare, blank, inserted)
            if case.status is not None:
                final = self.wait(machine, status_written, "the status line", EMPTY_DRIVE_WAIT)
                statuses = re.findall(r"STATUS=(\w+)", final.text())
                self.assertEqual(statuses, [str(case.status)], final.text())
            else:
                final = self.wait(machine, lambda s: case.end_text in s.text(), case.end_text,
                                  60)
            if case.prompt_after:
                final = self.wait(machine, real_dos.at_prompt, "the prompt at the end", 30)
            self.check_final(case, final)
            self.assertEqual(signs, [], f"{self.kernel}: a break acted on")
            if case.name in VIDEO_MODE_AFTER:
                self.assertEqual(text_mode(final), VIDEO_MODE_AFTER[case.name],
                                 "mode, columns, rows after")
            if case.name in GRAPHICS_MODE_AFTER:
                self.assertEqual(final.bios[real_dos.MODE_AT_TEXT],
                                 GRAPHICS_MODE_AFTER[case.name], "the mode after")
            if case.root_after:
                self.assertEqual(shown_by(dos.command("CD"), "CD"), ["B:\\"], "CD shows")
        self.check_disk(case, inserted, before, before_image)

    def watch_for_break_signs(self, machine):
        """Every screen that a wait reads is looked at for BREAK_SIGNS; the list returned
        collects each one found, with its screen."""
        signs, read = [], machine.screen

        def screen(*args, **options):
            found = read(*args, **options)
            text = found.text()
            signs.extend(f"{sign!r} on\n{text}" for sign in BREAK_SIGNS if sign in text)
            return found
        machine.screen = screen
        return signs

    def step(self, machine, step, spare, blank, inserted):
        kind, *args = step
        if kind == "keys":
            machine.sendkey(*args)
        elif kind == "menu":
            self.wait_cells(machine, Expected.screen(args[0]), args[0], cursor_hidden=True)
        elif kind == "advisory":
            self.wait_cells(machine, Expected.screen("advisory"), "the advisory")
        elif kind == "dialog":
            self.wait_cells(machine, dialog_cells(), "the disk error dialog", EMPTY_DRIVE_WAIT)
        elif kind == "retry":
            # R: the dialog goes while DOS tries the drive again (a tick or two), then comes
            # back. A busy machine may not read the screen within the gap, so the BIOS's own
            # sign that the drive was tried again counts as well.
            before = last_floppy_access(machine.screen())
            machine.sendkey("r")
            self.wait(machine, lambda s: not has_dialog(s) or floppy_tried_since(s, before),
                      "the drive tried again", 10, interval=0.002)
            self.wait_cells(machine, dialog_cells(), "the dialog again", EMPTY_DRIVE_WAIT)
        elif kind == "terminated":
            self.wait(machine, lambda s: s.row_text(0).startswith("Installation terminated!"),
                      "Installation terminated!", EMPTY_DRIVE_WAIT)
        elif kind == "mode":  # the program's own screen mode, while its cells show
            self.assertEqual(text_mode(machine.screen()), tuple(args),
                             f"{self.kernel}: mode, columns, rows")
        elif kind == "break":
            machine.sendkey("ctrl-pause")
        elif kind == "eject":
            machine.eject()
        elif kind == "reinsert":  # the disk in the drive taken out and put back
            machine.eject()
            machine.change(inserted)
            machine.wait_for_bios_seconds(SWAP_SECONDS)
        elif kind == "insert":
            inserted = spare if args[0] == "disk" else blank
            machine.eject()  # the disk in the drive comes out first, as by hand
            machine.change(inserted)
            # A drive without a change line is taken as unchanged for 2 seconds after its
            # last access; a hand swapping disks takes longer than that.
            machine.wait_for_bios_seconds(SWAP_SECONDS)
        else:
            raise ValueError(kind)
        return inserted

    def check_final(self, case, final):
        if case.shown is not None:
            lines = [final.row_text(row).rstrip() for row in range(25)]
            self.assertIn(case.shown, lines, final.text())
        if case.status == 3:
            # The terminated screen's first row, then no dialog drawn again after it.
            cells = {(0, column): cell for (row, column), cell in terminated_screen().items()
                     if row == 0}
            self.assertEqual(differences(final, cells), [], final.text())
            self.assertFalse(any(final.cell(r, c)[1] == DIALOG_ATTRIBUTE
                                 for r in range(25) for c in range(80)),
                             f"a dialog after the end:\n{final.text()}")

    def check_disk(self, case, image, before, before_image):
        clean, report = fat_image.fsck(image)
        self.assertTrue(clean, f"fsck.fat -n:\n{report}")
        after = fat_image.read_files(image, case.cd)
        if case.written is None:
            self.assertEqual(image.read_bytes(), before_image, "the disk is unchanged")
            return
        base = {} if image.name == "BLANK.IMG" else before
        expected = dict(base)
        for name, value in case.written.items():
            if callable(value):
                value = value(before)
            if isinstance(value, str) and value.startswith("prefix:"):
                source = before[value.split(":", 1)[1]]
                self.assertIn(name, after)
                self.assertLess(len(after[name]), len(source), f"{name} is not cut short")
                self.assertEqual(after[name], source[:len(after[name])],
                                 f"{name} is not the driver's beginning")
                value = after[name]
            expected[name] = value
        self.assertEqual(sorted(after), sorted(expected))
        for name, data in expected.items():
            self.assertEqual(after[name], data, name)


def make_case_test(case):
    def test(self):
        self.run_case(case)
    return test


def kernel_class(kernel):
    methods = {"kernel": kernel}
    for case in CASES:
        if kernel in case.kernels:
            methods[f"test_{case.name}"] = make_case_test(case)
    return type(kernel, (RealDosTest,), methods)


KERNEL_CLASSES = {kernel: kernel_class(kernel) for kernel in real_dos.KERNELS}


def main():
    """--list prints <kernel>.<case> per row and kernel; names given run those (none: all).
    Exits with SKIPPED_STATUS when every case run skipped."""
    names = [f"{kernel}.{case.name}" for kernel in real_dos.KERNELS for case in CASES
             if kernel in case.kernels]
    if sys.argv[1:] == ["--list"]:
        print("\n".join(names))
        return 0
    suite = unittest.TestSuite()
    for name in sys.argv[1:] or names:
        kernel, _, case = name.partition(".")
        suite.addTest(KERNEL_CLASSES[kernel](f"test_{case}"))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    if len(result.skipped) < result.testsRun:
        return 0
    for reason in sorted({reason for _, reason in result.skipped}):
        print(f"skipped: {reason}")
    return SKIPPED_STATUS


if __name__ == "__main__":
    sys.exit(main())
