#!/usr/bin/env python3
"""Every code page 437 glyph and every attribute on the real Linux console: the terminal
backend's demo program (all 256 codes in light grey, 'x' in all 256 attributes) runs on tty1 of
Debian's kernel in QEMU, as linux_console_run.py boots it, and the video memory must hold each
code and each attribute as the DOS text screen would. In C.UTF-8 every code comes back; in C,
in the PC character set, every code but those the console acts on there (NUL, BS, LF, FF, CR,
SO, SI, ESC and 0x9B), which show as a printable ASCII stand-in. Then 'q' ends the demo and the
console must be sane, as after the selectors.

    linux_console_glyphs.py --program build/bin/terminal_demo --locale C --work DIR --cache DIR

Exit status 0 when every cell is right, 1 when not, 77 (skipped) when something is missing.
"""
import argparse
import os
import shutil
import sys
import time

sys.dont_write_bytecode = True
import linux_console_run as run  # noqa: E402

GRID = (2, 2)  # row and column from 0 of code 0, codes in rows of 16
COLOURS = (2, 22)  # of attribute 0
ACTING = {0x00, 0x08, 0x0A, 0x0C, 0x0D, 0x0E, 0x0F, 0x1B, 0x9B}


def parse_arguments(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for name in ("--program", "--locale", "--work", "--cache"):
        p.add_argument(name, required=True)
    return p.parse_args(argv)


def wrong_cells(console, utf8):
    wrong = []
    for code in range(256):
        row, column = GRID[0] + code // 16, GRID[1] + code % 16
        shown, attribute = console.cell(row, column)
        if code == 0:
            right = shown == 0x20  # the painter sends code 0 as a blank
        elif utf8 or code not in ACTING:
            right = shown == code
        else:
            right = 0x20 <= shown < 0x7F
        if not right or attribute != 0x07:
            wrong.append(f"code {code:#04x}: shown {shown:#04x} attribute {attribute:#04x}")
    for attribute in range(256):
        row, column = COLOURS[0] + attribute // 16, COLOURS[1] + attribute % 16
        cell = console.cell(row, column)
        if cell != (ord("x"), attribute):
            wrong.append(f"attribute {attribute:#04x}: shown {cell[0]:#04x} attribute "
                         f"{cell[1]:#04x}")
    return wrong


def main(argv=None):
    a = parse_arguments(argv)
    started = time.monotonic()
    try:
        run.need_tools()
        kernel = run.linux_kernel.kernel_image(os.environ.get("LINUX_CONSOLE_CACHE") or a.cache)
        shutil.rmtree(a.work, ignore_errors=True)
        os.makedirs(a.work)
        initrd = os.path.join(a.work, "initrd.gz")
        run.build_initramfs(a.program, a.locale, None, initrd)
    except (run.Skip, run.linux_kernel.Unavailable) as reason:
        print(f"skipped: {reason}")
        return run.SKIP
    failures = []
    machine_dir = run.scratch_directory("linux-console-")  # a short path for the socket
    try:
        with run.boot(kernel, initrd, machine_dir) as machine:
            deadline = time.monotonic() + 120
            console = run.console_screen(machine)
            while "keys read: 0" not in console.text() and time.monotonic() < deadline:
                time.sleep(0.2)
                console = run.console_screen(machine)
            wrong = wrong_cells(console, a.locale != "C")
            if wrong:
                failures.append(f"{len(wrong)} cells wrong:\n  " + "\n  ".join(wrong[:40]) +
                                "\nconsole:\n" + console.text())
            else:
                print("all 256 codes and 256 attributes as on the DOS text screen")
            machine.sendkey("q")
            failures += run.check_sane(machine)
    except run.MachineError as error:
        failures.append(str(error))
    finally:
        shutil.rmtree(machine_dir, ignore_errors=True)
    print(f"wall time {time.monotonic() - started:.1f} s")
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
