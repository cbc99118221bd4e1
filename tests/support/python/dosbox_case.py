"""Test support for the DOSBox runs: where the tools and programs are, one run in a scratch
directory, screen checks cell by cell with readable failures, and a main() that lists the cases
for CTest (one CTest test per case, so the runs go in parallel)."""

import os
import shutil
import sys
import tempfile
import unittest
from pathlib import Path, PureWindowsPath

import dosbox_run
import fat_image
from text_screen import COLUMNS, ROWS

BLANK_CELL = (0x20, 0x07)


def tool(name):
    """A harness tool built by the Linux build (KEYFEED.COM, PROBE.COM, ...)."""
    return Path(os.environ.get("DOS_TOOLS_DIR", "")) / name


def dos_program(name):
    """SELMIDI.COM or SELSOUND.COM of the DOS build (target dos_programs)."""
    path = Path(os.environ.get("DOS_PROGRAMS_DIR", "")) / name
    if not path.is_file():
        raise AssertionError(f"{path} is not built: build the target dos_programs")
    return path


def examples(kind):
    return Path(os.environ.get("EXAMPLES_DIR", Path(__file__).resolve().parents[3] / "examples")) / kind


class DosboxCase(unittest.TestCase):
    """A test that makes fixtures in a scratch directory of its own and runs DOSBox on them."""

    maxDiff = None

    def setUp(self):
        self._scratch = tempfile.TemporaryDirectory(prefix="dosbox-test-")
        self.scratch = Path(self._scratch.name)
        self.addCleanup(self._scratch.cleanup)

    def fixture(self, files=None, directories=()):
        """A fixture directory: files maps a name to its bytes (or text)."""
        directory = self.scratch / "fixture"
        directory.mkdir(exist_ok=True)
        for name in directories:
            (directory / name).mkdir(parents=True, exist_ok=True)
        for name, content in (files or {}).items():
            data = content.encode("cp437") if isinstance(content, str) else content
            (directory / name).write_bytes(data)
        return directory

    def skip_without_dosbox(self, floppy=False):
        """Skips the case where DOSBox, or for a floppy image mtools, is not installed."""
        if shutil.which("dosbox") is None:
            self.skipTest(dosbox_run.DOSBOX_MISSING)
        if floppy and fat_image.find_tool("mformat") is None:
            self.skipTest("mtools is not installed (scripts/install-deps.sh test installs it)")

    def run_dos(self, program, fixture, keys, out_name="out", **options):
        """out_name: the run's directory in the scratch directory; a run replaces the last one
        of the same name."""
        self.skip_without_dosbox(options.get("floppy", False))
        out = self.scratch / out_name
        options.setdefault("timeout", 60)
        try:
            return dosbox_run.run(tool("KEYFEED.COM"), program, fixture, keys, out, **options)
        except dosbox_run.RunError as error:
            self.fail(f"the DOSBox run failed: {error}")

    def programs_logged(self, log):
        """The programs that the resident logger EXECLOG.COM recorded in the file log, in the
        order they ran: (file name in upper case, command tail)."""
        lines = Path(log).read_bytes().decode("cp437").split("\r\n")
        self.assertEqual(lines[-1], "", "each line ends in CR LF")
        runs = []
        for line in lines[:-1]:
            name, _, tail = line.partition(" ")
            runs.append((PureWindowsPath(name).name.upper(), tail))
        return runs

    def assert_exit_file(self, result, status, ranout=False):
        expected = f"status={status} ranout={int(ranout)}\n"
        self.assertEqual((result.out / "exit.txt").read_text(), expected)

    def assert_cells(self, screen, row, column, text, attribute, what=""):
        """text (CP437) at 0-based row and column, every cell in attribute."""
        expected = [(byte, attribute) for byte in text.encode("cp437")]
        actual = [screen.cell(row, column + i) for i in range(len(expected))]
        if actual != expected:
            self.fail(f"{what} row {row} column {column}: expected {text!r} in {attribute:#04x}, "
                      f"found {describe_cells(actual)}\nscreen:\n{screen.text()}")

    def assert_screen(self, screen, expected, what=""):
        """Every cell of screen equals expected, a dict {(row, column): (char, attr)} over a
        blank screen; the first differing cells are named."""
        differences = []
        for row in range(ROWS):
            for column in range(COLUMNS):
                want = expected.get((row, column), BLANK_CELL)
                have = screen.cell(row, column)
                if have != want:
                    differences.append(f"({row},{column}) expected {describe_cells([want])} "
                                       f"found {describe_cells([have])}")
        if differences:
            self.fail(f"{what}: {len(differences)} cells differ: " + "; ".join(differences[:8])
                      + f"\nscreen:\n{screen.text()}")


def describe_cells(cells):
    text = bytes(c for c, _ in cells).decode("cp437")
    attributes = sorted({a for _, a in cells})
    return f"{text!r} in {', '.join(f'{a:#04x}' for a in attributes)}"


def put_text(cells, row, column, text, attribute):
    for i, byte in enumerate(text.encode("cp437")):
        cells[(row, column + i)] = (byte, attribute)


def case_ids(module):
    suite = unittest.defaultTestLoader.loadTestsFromModule(module)
    ids = []

    def walk(item):
        if isinstance(item, unittest.TestSuite):
            for inner in item:
                walk(inner)
        else:
            ids.append(item.id().split(".", 1)[1])

    walk(suite)
    return ids


SKIPPED_STATUS = 77  # CTest's SKIP_RETURN_CODE of these tests


def main():
    """--list prints the case names; names of cases run those cases (no names: all). Exits
    with SKIPPED_STATUS when every case run skipped, so that CTest reports them as skipped."""
    module = sys.modules["__main__"]
    if sys.argv[1:] == ["--list"]:
        print("\n".join(case_ids(module)))
        return 0
    suite = unittest.defaultTestLoader.loadTestsFromNames(sys.argv[1:] or case_ids(module), module)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    return SKIPPED_STATUS if len(result.skipped) == result.testsRun else 0
