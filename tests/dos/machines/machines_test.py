#!/usr/bin/env python3
"""Both DOS programs' main paths (the menu, a scroll, Enter, ESC, SELMIDI's advisory) on each
kind of PC that DOSBox emulates, and on a very slow CPU: each screen read back cell by cell
equals the one of the reference machine (an S3 SVGA at full speed), the exit status and the
files written too. On a Hercules card (mode 7) the screen is the text memory at B000h, the
attributes must look right as a monochrome display decodes them, and the cursor's scan lines
are those of its 14-line character cell."""

import sys
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True  # nothing written into the source tree
import dosbox_case  # noqa: E402
import dosbox_run  # noqa: E402
from dosbox_case import DosboxCase, dos_program, examples, tool  # noqa: E402
from dosbox_run import Machine  # noqa: E402
from text_screen import COLUMNS, ROWS  # noqa: E402

DOWN, UP, ENTER, ESCAPE = "336", "328", "13", "27"
PC_SPEAKER = 12  # the index of "PC Internal Speaker", which has an advisory
PATHS = {  # name: program, examples, keys
    # down past the box's end (it scrolls), up to the PC speaker, Enter, the advisory's key
    "SELMIDI advisory": ("SELMIDI", "midi",
                         " ".join([DOWN] * 20 + [UP] * (20 - PC_SPEAKER) + [ENTER, ENTER])),
    "SELMIDI ESC": ("SELMIDI", "midi", f"{DOWN} {ESCAPE}"),
    "SELSOUND choice": ("SELSOUND", "sound", f"{DOWN} {DOWN} {UP} {ENTER}"),
    "SELSOUND ESC": ("SELSOUND", "sound", ESCAPE),
}
REFERENCE = Machine()
MACHINES = [  # the machine, the video mode the programs run in
    (Machine(machine="hercules"), 7),
    (Machine(machine="cga"), 3),
    (Machine(machine="tandy"), 3),
    (Machine(machine="pcjr"), 3),
    (Machine(machine="ega"), 3),
    (Machine(machine="vgaonly"), 3),
    (Machine(machine="svga_et4000"), 3),
    (Machine(machine="svga_paradise"), 3),
    (Machine(cycles="200"), 3),  # about a 4.77 MHz PC's speed, far below a 386's
]


# The cursor's scan lines (start, end) in the colour modes' 8-line cell, which VGA BIOSes scale
# to their font, and in mode 7's 14-line cell, which an MDA or Hercules BIOS takes as it is.
CURSOR_SHAPES = {  # the shape on a colour screen: the shape in mode 7
    (6, 7): (11, 12),  # the underline
    (0, 7): (0, 13),  # the solid block
    (0x20, 0): (0x20, 0),  # none
}


def cursor_in_mode(screen, mode):
    """A reference screen's cursor, (row, column) and shape, as it must be in mode."""
    shape = screen.cursor_shape
    return screen.cursor, (CURSOR_SHAPES[shape] if mode == 7 else shape)


def monochrome_look(attribute):
    """How a monochrome display shows a cell's attribute (blink and intensity aside)."""
    if attribute & 0x77 == 0:
        return "blank"
    if attribute & 0x77 == 0x70:
        return "reverse"
    return "underline" if attribute & 0x07 == 1 else "normal"


def files_of(directory):
    return {path.name: path.read_bytes() for path in sorted(directory.iterdir()) if path.is_file()}


class MachinesTest(DosboxCase):
    def run_on(self, machine, path):
        name, kind, keys = PATHS[path]
        out = self.scratch / f"{path}-{machine.machine}-{machine.cycles}".replace(" ", "-")
        try:
            return dosbox_run.run(tool("KEYFEED.COM"), dos_program(f"{name}.COM"),
                                  examples(kind), keys, out, timeout=90, machine=machine)
        except dosbox_run.RunError as error:
            return error

    def runs(self, machines):
        """{(machine, path): the RunResult (or RunError)} of every path on every machine, in
        parallel."""
        jobs = [(machine, path) for machine in machines for path in PATHS]
        with ThreadPoolExecutor(max_workers=8) as pool:
            return dict(zip(jobs, pool.map(lambda job: self.run_on(*job), jobs)))

    def assert_same_run(self, result, reference, what, mode):
        self.assertNotIsInstance(result, dosbox_run.RunError, f"{what}: the run failed")
        self.assert_exit_file(result, reference.status)
        screens, expected = result.screens(), reference.screens()
        self.assertEqual(len(screens), len(expected), f"{what}: the key waits")
        for index, (screen, want) in enumerate(zip(screens, expected)):
            cells = {(row, column): want.cell(row, column)
                     for row in range(ROWS)
                     for column in range(COLUMNS)}
            self.assert_screen(screen, cells, f"{what}, screen {index}")
            self.assertEqual((screen.cursor, screen.cursor_shape), cursor_in_mode(want, mode),
                             f"{what}, screen {index}: the cursor")
        self.assertEqual(files_of(result.out / "c"), files_of(reference.out / "c"),
                         f"{what}: the files written")

    def test_every_machine_runs_the_main_paths_as_the_reference_does(self):
        self.skip_without_dosbox()
        results = self.runs([REFERENCE] + [machine for machine, _ in MACHINES])
        for path in PATHS:
            reference = results[(REFERENCE, path)]
            self.assertNotIsInstance(reference, dosbox_run.RunError, f"{path} on the reference")
        advisory = results[(REFERENCE, "SELMIDI advisory")]
        self.assertEqual((advisory.out / "c" / "VELTRO.ADV").read_bytes(),
                         (examples("midi") / "PCSPKR.ADV").read_bytes(), "the driver chosen")
        self.assertIn("Attention!", advisory.screens()[-2].row_text(6), "the advisory was shown")
        for machine, mode in MACHINES:
            for path in PATHS:
                what = f"{path} on {machine.machine}, cycles={machine.cycles}"
                with self.subTest(what):
                    result = results[(machine, path)]
                    self.assert_same_run(result, results[(REFERENCE, path)], what, mode)
                    self.assertEqual(set(result.video_modes), {(mode, 80, 25)})

    def test_the_screens_read_right_on_a_monochrome_display(self):
        self.skip_without_dosbox()
        hercules = Machine(machine="hercules")
        for path in PATHS:
            with self.subTest(path):
                result = self.run_on(hercules, path)
                self.assertNotIsInstance(result, dosbox_run.RunError)
                for index, screen in enumerate(result.screens()[:-1]):
                    cells = [screen.cell(row, column) for row in range(ROWS)
                             for column in range(COLUMNS)]
                    hidden = {monochrome_look(a) for c, a in cells if c != 0x20}
                    self.assertLessEqual(hidden, {"normal", "reverse"},
                                         f"screen {index}: text blank or underlined")
                menu = result.screens()[0]
                box_rows = range(6, 19)  # inside the driver box: one bar, the other rows
                looks = [monochrome_look(menu.cell(row, 30)[1]) for row in box_rows]
                self.assertEqual(looks.count("normal"), 1, f"one bar in the box: {looks}")
                self.assertEqual(looks.count("reverse"), len(looks) - 1, looks)
                frame = monochrome_look(menu.cell(0, 0)[1])
                self.assertEqual(frame, "normal", "the frame stands apart from the box")


if __name__ == "__main__":
    sys.exit(dosbox_case.main())
