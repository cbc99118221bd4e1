#!/usr/bin/env python3
"""One comparison of the Linux build with the DOS build: a program, a fixture directory and a
key script. The Linux flow runs under the screen recorder and the DOS program under the key
feeder in DOSBox, each on a fresh copy of the fixture; then the number of screens, every screen
byte for byte (cells and cursor), exit.txt and the files left in c/ (names and bytes, not times:
DOSBox does not apply set-time; a directory only by its name) must be equal.

    compare_run.py --fixture NAME --keys "336 336 13" --recorder RECORDER
                   --dos-program SELMIDI.COM --feeder KEYFEED.COM --runner dosbox_run.py
                   --work DIRECTORY [--timeout 60]

Exit status 0 when both runs agree, 1 when they differ or a run failed, 77 (skipped) when
DOSBox is not installed.
"""
import argparse
import os
import shutil
import subprocess
import sys

# Imported without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
import fixtures  # noqa: E402
from dosbox_run import DOSBOX_MISSING  # noqa: E402
from screen_focus import focus_problems  # noqa: E402
from screen_text import describe_cursor, glyph, render  # noqa: E402
from text_screen import COLUMNS, ROWS, SCREEN_FILE_BYTES, TextScreen  # noqa: E402

SKIPPED_STATUS = 77  # CTest's SKIP_RETURN_CODE of these tests
CELLS_SHOWN = 40  # differing cells listed per screen
SCREENS_SHOWN = 5  # differing screens listed in full; of the others the first difference


def parse_arguments(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--fixture", required=True, choices=sorted(fixtures.FIXTURES))
    p.add_argument("--keys", required=True)
    p.add_argument("--recorder", required=True)
    p.add_argument("--dos-program", required=True)
    p.add_argument("--feeder", required=True)
    p.add_argument("--runner", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--timeout", type=int, default=60)
    return p.parse_args(argv)


def run(command, timeout):
    """Runs command, its output going to ours. What it leaves is compared whatever its status
    (the recorder exits with the program's); a hang or a signal is reported."""
    try:
        done = subprocess.run(command, timeout=timeout, stdin=subprocess.DEVNULL)
    except (OSError, subprocess.TimeoutExpired) as error:
        print(f"{os.path.basename(command[0])}: {error}")
        return
    if done.returncode < 0:
        print(f"{os.path.basename(command[0])} ended by signal {-done.returncode}")


def record_linux(a, fixture, out):
    run([a.recorder, "--dir", fixture, "--keys", a.keys, "--out", out], a.timeout)


def record_dos(a, fixture, out):
    run([sys.executable, a.runner, "--feeder", a.feeder, "--program", a.dos_program,
         "--dir", fixture, "--keys", a.keys, "--out", out, "--timeout", str(a.timeout)],
        a.timeout + 30)


def screen_files(out):
    directory = os.path.join(out, "screens")
    if not os.path.isdir(directory):
        return []
    return sorted(os.path.join(directory, n) for n in os.listdir(directory) if n.endswith(".scr"))


def describe_cell(cell):
    character, attribute = cell
    return f"{glyph(character)!r} {character:#04x} attr {attribute:#04x}"


def screen_differences(index, linux_bytes, dos_bytes):
    """Lines that describe how screen index differs; none when equal."""
    if linux_bytes == dos_bytes:
        return []
    if len(linux_bytes) != SCREEN_FILE_BYTES or len(dos_bytes) != SCREEN_FILE_BYTES:
        return [f"screen {index:03d}: {len(linux_bytes)} bytes on Linux, {len(dos_bytes)} on DOS"]
    linux = TextScreen.from_screen_file(linux_bytes)
    dos = TextScreen.from_screen_file(dos_bytes)
    lines, cells = [], 0
    for row in range(ROWS):
        for column in range(COLUMNS):
            if linux.cell(row, column) == dos.cell(row, column):
                continue
            cells += 1
            if cells <= CELLS_SHOWN:
                lines.append(f"screen {index:03d} row {row + 1} column {column + 1}: "
                             f"Linux {describe_cell(linux.cell(row, column))}, "
                             f"DOS {describe_cell(dos.cell(row, column))}")
    if cells > CELLS_SHOWN:
        lines.append(f"screen {index:03d}: {cells - CELLS_SHOWN} more cells differ")
    if (linux.cursor, linux.cursor_shape) != (dos.cursor, dos.cursor_shape):
        lines.append(f"screen {index:03d}: Linux {describe_cursor(linux)}; "
                     f"DOS {describe_cursor(dos)}")
    for side, screen in (("Linux", linux), ("DOS", dos)):
        lines.append(f"-- screen {index:03d} on {side}:\n{render(screen, attributes=True)}")
    return lines


def compare_screens(linux_out, dos_out):
    """Problems found, and the number of screens compared."""
    linux, dos = screen_files(linux_out), screen_files(dos_out)
    problems = []
    if len(linux) != len(dos):
        problems.append(f"{len(linux)} screens on Linux, {len(dos)} on DOS")
    differing = 0
    for index, (linux_path, dos_path) in enumerate(zip(linux, dos)):
        if os.path.basename(linux_path) != os.path.basename(dos_path):
            problems.append(f"screen files {linux_path} and {dos_path} are named differently")
            break
        differences = screen_differences(index, *(open(p, "rb").read()
                                                  for p in (linux_path, dos_path)))
        if differences:
            differing += 1
            problems += differences if differing <= SCREENS_SHOWN else differences[:1]
    if differing > SCREENS_SHOWN:
        problems.append(f"{differing} screens differ; the first {SCREENS_SHOWN} shown in full")
    return problems, min(len(linux), len(dos))


def dos_focus_problems(dos_out):
    """The BIOS cursor at each key wait of the DOS run: hidden, it rests on the screen's focus."""
    screens = []
    for path in screen_files(dos_out):
        data = open(path, "rb").read()
        if len(data) == SCREEN_FILE_BYTES:
            screens.append(("DOS screen " + os.path.basename(path),
                            TextScreen.from_screen_file(data)))
    return focus_problems(screens)


def exit_line(out):
    path = os.path.join(out, "exit.txt")
    return open(path, "rb").read() if os.path.isfile(path) else None


def compare_exit(linux_out, dos_out):
    linux, dos = exit_line(linux_out), exit_line(dos_out)
    if linux is None or dos is None:
        return [f"exit.txt missing on {'Linux' if linux is None else 'DOS'}"]
    if linux == dos:
        return []
    # A run ended because the script ran out has no meaningful status: only ranout must agree.
    if linux.split()[-1:] == dos.split()[-1:] == [b"ranout=1"]:
        return []
    return [f"exit.txt: Linux {linux!r}, DOS {dos!r}"]


def files_in(directory):
    if not os.path.isdir(directory):
        return {}
    result = {}
    for name in sorted(os.listdir(directory)):
        path = os.path.join(directory, name)
        result[name] = open(path, "rb").read() if os.path.isfile(path) else None
    return result


def first_difference(a, b):
    return next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))


def compare_files(linux_out, dos_out):
    linux, dos = files_in(os.path.join(linux_out, "c")), files_in(os.path.join(dos_out, "c"))
    problems = []
    for name in sorted(set(linux) | set(dos)):
        if name not in dos:
            problems.append(f"c/{name} only on Linux")
        elif name not in linux:
            problems.append(f"c/{name} only on DOS")
        elif linux[name] is None and dos[name] is None:
            continue  # a directory on both sides
        elif linux[name] is None or dos[name] is None:
            side = "Linux" if linux[name] is None else "DOS"
            problems.append(f"c/{name} is not a file on {side}")
        elif linux[name] != dos[name]:
            at = first_difference(linux[name], dos[name])
            problems.append(f"c/{name}: {len(linux[name])} bytes on Linux, {len(dos[name])} on "
                            f"DOS, first difference at offset {at}: Linux "
                            f"{linux[name][at:at + 16]!r}, DOS {dos[name][at:at + 16]!r}")
    return problems, len(linux)


def main(argv):
    a = parse_arguments(argv)
    if shutil.which("dosbox") is None:
        print(f"skipped: {DOSBOX_MISSING}")
        return SKIPPED_STATUS
    for tool in (a.recorder, a.dos_program, a.feeder, a.runner):
        if not os.path.isfile(tool):
            print(f"{tool} is missing")
            return 1
    work = os.path.abspath(a.work)
    shutil.rmtree(work, ignore_errors=True)
    linux_out, dos_out = os.path.join(work, "linux"), os.path.join(work, "dos")
    # Each run gets a fixture of its own, so neither can see what the other changed.
    fixtures.build(a.fixture, os.path.join(work, "fixture-linux"))
    fixtures.build(a.fixture, os.path.join(work, "fixture-dos"))
    record_linux(a, os.path.join(work, "fixture-linux"), linux_out)
    record_dos(a, os.path.join(work, "fixture-dos"), dos_out)

    screen_problems, screens = compare_screens(linux_out, dos_out)
    file_problems, files = compare_files(linux_out, dos_out)
    problems = (screen_problems + dos_focus_problems(dos_out) + compare_exit(linux_out, dos_out)
                + file_problems)
    if screens == 0:
        problems.insert(0, "no screens recorded on " + ("Linux" if not screen_files(linux_out)
                                                         else "DOS"))
    if problems:
        print("\n".join(problems))
        print(f"Linux and DOS differ: {a.fixture} with keys \"{a.keys}\"; outputs in {work}")
        return 1
    print(f"equal: {screens} screens, exit.txt {exit_line(linux_out)!r}, {files} files in c/")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
