#!/usr/bin/env python3
"""One selector on the real Linux console, compared cell by cell with the DOS build.

The DOS program runs first in DOSBox under the key feeder, on the demo disk's files, and leaves
its screen at each key wait and after its end. Then Debian's kernel boots in QEMU (no KVM needed)
with an initramfs of busybox, the Linux program, its libraries, the `linux` terminfo entry and
the same files as the current directory, and the program runs on tty1 (TERM=linux, the locale
given). At each key wait the console's video memory must show the DOS screen, then the same key
goes in through the monitor's sendkey. Cells compare by what a person sees: the character, the
background and blinking, and the foreground of every cell that is not blank. After the end
the console must be sane: a line printed by the shell shows in the default colours with its
UTF-8 glyph (no character set left selected), and the cursor shows (the VGA registers say so;
the kernel does not keep the BIOS's cursor bytes).

With --signal the program gets the signal from the initramfs's shell once it waits at its first
screen, instead of keys: the console must show the DOS build's first screen as the give-back
leaves it (a row up, the shell's line below it), then be sane as after an end, with the
signal's exit status.

    linux_console_run.py --program build/bin/midi_select --dos-program SELMIDI.COM
        --feeder KEYFEED.COM --runner tests/support/python/dosbox_run.py --disk-script lay-out-disk.sh
        --dos-programs build/dos/bin --locale C --keys "336 336 13" --work DIR --cache DIR

Exit status 0 when the console showed every screen, 1 when not, 77 (skipped) when a tool, the
kernel package or the network is missing.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True
import initramfs  # noqa: E402
import linux_kernel  # noqa: E402
from qemu_machine import TEXT_BUFFER, MachineError, QemuMachine, scratch_directory  # noqa: E402
from text_screen import COLUMNS, ROWS, TextScreen  # noqa: E402

SKIP = 77
TERMINFO_DIRECTORIES = ("/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo")
LOCALE_DIRECTORY = "/usr/lib/locale/C.utf8"
BLANKS = (0x00, 0x20)  # the painter sends code 0 as a blank; 0xFF is a glyph of its own
# Without UTF-8 the console shows these codes' glyphs in no way: inside the PC set it acts on
# them, so they go out as their ASCII stand-ins (the only cells that may differ from DOS).
STAND_INS = {0x08: "o", 0x0A: "o", 0x0C: "f", 0x0D: "n", 0x0E: "n", 0x0F: "*", 0x1B: "<",
             0x9B: "c"}
KEY_NAMES = {13: "ret", 27: "esc", 32: "spc", 328: "up", 331: "left", 333: "right",
             336: "down", 329: "pgup", 337: "pgdn", 327: "home", 335: "end"}
CELLS_SHOWN = 30
MARKER = "EXIT "


class Skip(Exception):
    pass


def parse_arguments(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for name in ("--program", "--dos-program", "--feeder", "--runner", "--disk-script",
                 "--dos-programs", "--locale", "--keys", "--work", "--cache"):
        p.add_argument(name, required=True)
    p.add_argument("--fixture", help="a fixture of tests/support/python/fixtures.py in place of "
                   "the demo disk's files")
    p.add_argument("--signal", help="a signal (TERM, HUP...) sent to the program once it waits "
                   "at its first screen, in place of the keys; the DOS build's first screen is "
                   "then compared as the give-back leaves it, moved up a row for the shell")
    p.add_argument("--timeout", type=int, default=120, help="seconds for the boot")
    return p.parse_args(argv)


TOOLS = (("qemu-system-x86_64", "qemu-system-x86"), ("busybox", "busybox-static"),
         ("dosbox", "dosbox"), ("ldd", "libc-bin"))  # (program, its package)


def need_tools(unneeded=()):
    """Skips unless the tools of the runs, but those named in unneeded, are installed."""
    for tool, package in TOOLS:
        if tool not in unneeded and not shutil.which(tool):
            raise Skip(f"{tool} is not installed ({package}: scripts/install-deps.sh test)")
    if not initramfs.is_static(shutil.which("busybox")):
        raise Skip("busybox is not the static one (busybox-static: scripts/install-deps.sh test)")


def terminfo_entry(name):
    for directory in TERMINFO_DIRECTORIES:
        path = os.path.join(directory, name[0], name)
        if os.path.isfile(path):
            return path
    raise Skip(f"no terminfo entry {name} (ncurses-base)")


INIT = r"""#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
cd /disk
{launch}
# The harness compares the last screen, then presses Enter; the shell's line follows it.
read line </dev/tty1
printf '{marker}%d \303\251\n' $status >/dev/tty1
while :; do sleep 1000; done
"""


# The program on tty1 as its controlling terminal, as a login shell would run it.
RUN = """TERM=linux LC_ALL={locale} HOME=/ setsid -c /prog/{program} </dev/tty1 >/dev/tty1 2>&1
status=$?"""
# The same in the background, and the signal once it waits for a key (in poll or ppoll: its
# screen is out by then), as another process would send it.
RUN_SIGNALLED = """TERM=linux LC_ALL={locale} HOME=/ setsid -c /prog/{program} </dev/tty1 >/dev/tty1 2>&1 &
pid=$!
until read call rest </proc/$pid/syscall && [ "$call" = 7 -o "$call" = 271 ]; do
  sleep 0.1
done
kill -{signal} $pid
# Not on the console: the shell's word for how the job ended ("Terminated").
wait $pid 2>/dev/null
status=$?"""


def build_initramfs(program_path, locale, disk, out, signal_name=None):
    archive = initramfs.Initramfs()
    archive.add_file(shutil.which("busybox"), "/bin/busybox")
    for directory in ("/proc", "/sys", "/dev", "/tmp", "/disk"):
        archive.add_text(directory + "/.keep", "")
    program = os.path.basename(program_path)
    archive.add_program(program_path, "/prog/" + program)
    entry = terminfo_entry("linux")
    archive.add_file(entry, entry)
    if locale != "C":
        if not os.path.isdir(LOCALE_DIRECTORY):
            raise Skip(f"no {LOCALE_DIRECTORY} (libc-bin)")
        archive.add_tree(LOCALE_DIRECTORY, LOCALE_DIRECTORY)
    if disk:
        archive.add_tree(disk, "/disk")
    launch = (RUN_SIGNALLED if signal_name else RUN).format(locale=locale, program=program,
                                                            signal=signal_name)
    archive.add_text("/init", INIT.format(launch=launch, marker=MARKER), mode=0o755)
    archive.write(out)


def lay_out_disk(a, directory):
    if a.fixture:
        import fixtures
        fixtures.build(a.fixture, directory)
        return
    subprocess.run([a.disk_script, directory, a.dos_programs], check=True,
                   stdout=subprocess.DEVNULL)


def dos_screens(a, disk, out):
    import dosbox_run
    result = dosbox_run.run(a.feeder, a.dos_program, disk, a.keys, out, timeout=60)
    return result.screens()


# --- the console ---------------------------------------------------------------------------

def crtc(machine, indices):
    """The VGA CRT controller registers at indices, the machine stopped meanwhile and its index
    register put back, so that the guest's own index-then-data writes are not disturbed."""
    def read(port):
        return int(machine.command(f"i /b {port:#x}").rsplit("=", 1)[1], 16)

    machine.command("stop")
    try:
        index = read(0x3D4)
        values = {}
        for i in indices:
            machine.command(f"o /b 0x3d4 {i:#x}")
            values[i] = read(0x3D5)
        machine.command(f"o /b 0x3d4 {index:#x}")
    finally:
        machine.command("cont")
    return values


def console_screen(machine):
    """The console's 80x25 cells where the VGA shows them (from the start address of its CRT
    controller), and its cursor."""
    r = crtc(machine, (0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F))
    start = (r[0x0C] << 8) | r[0x0D]
    data = machine.read_memory(TEXT_BUFFER, 2 * (start + COLUMNS * ROWS))
    offset = ((r[0x0E] << 8) | r[0x0F]) - start
    # Disabled (bit 5), or a start line below the end line: the VGA shows no cursor.
    shown = not r[0x0A] & 0x20 and (r[0x0A] & 0x1F) <= (r[0x0B] & 0x1F)
    return TextScreen(data, start=start, cursor=divmod(offset, COLUMNS),
                      cursor_shape=(r[0x0A], r[0x0B]), cursor_shown=shown)


def moved_up(dos):
    """The screen as a terminal keeps it after a give-back that left the shell a line below
    it: a row up, a blank row in the default colours at the bottom."""
    row = 2 * COLUMNS
    data = dos.data[row:2 * COLUMNS * ROWS] + b"\x20\x07" * COLUMNS + dos.data[2 * COLUMNS * ROWS:]
    return TextScreen.from_screen_file(data)


def seen_alike(shown, wanted, utf8):
    """Whether a console cell looks like the DOS cell: character, background and blink, and the
    foreground unless the cell is blank (it cannot be seen there)."""
    (c, a), (dc, da) = shown, wanted
    blank = dc in BLANKS
    stand_in = not utf8 and dc in STAND_INS and c == ord(STAND_INS[dc])
    if c != dc and not (blank and c in BLANKS) and not stand_in:
        return False
    return (a & 0xF0) == (da & 0xF0) and (blank or (a & 0x0F) == (da & 0x0F))


def differences(console, dos, utf8):
    found = []
    for row in range(ROWS):
        for column in range(COLUMNS):
            if not seen_alike(console.cell(row, column), dos.cell(row, column), utf8):
                found.append((row, column))
    return found


def describe(console, dos, cells):
    lines = [f"{len(cells)} cells differ (row, column from 1: console / DOS):"]
    for row, column in cells[:CELLS_SHOWN]:
        (c, a), (dc, da) = console.cell(row, column), dos.cell(row, column)
        lines.append(f"  {row + 1:2},{column + 1:2}: {c:#04x} {bytes([c]).decode('cp437')!r} "
                     f"attr {a:#04x} / {dc:#04x} {bytes([dc]).decode('cp437')!r} attr {da:#04x}")
    lines.append("console:\n" + console.text())
    lines.append("DOS:\n" + dos.text())
    return "\n".join(lines)


def wait_for_screen(machine, dos, utf8, timeout):
    """Reads the console until it shows the DOS screen; returns None, or what still differs."""
    deadline = time.monotonic() + timeout
    while True:
        console = console_screen(machine)
        cells = differences(console, dos, utf8)
        if not cells:
            return console, None
        if time.monotonic() > deadline or machine.process.poll() is not None:
            return console, describe(console, dos, cells)
        time.sleep(0.1)


def marker_rows(machine, timeout):
    """The console, and the rows that start with the shell's line, once there are any and the
    last is whole: the console writes it a character at a time and then goes on to the next
    row (scrolling the screen when the line is on the last row)."""
    deadline = time.monotonic() + timeout
    while True:
        console = console_screen(machine)
        rows = [r for r in range(ROWS) if console.row_text(r).startswith(MARKER)]
        if rows and console.cursor[0] > rows[-1] or time.monotonic() > deadline:
            return console, rows
        time.sleep(0.1)


def settled_cursor(machine, console, settled, timeout=5):
    """The console once settled(console) holds, or as it is after the timeout: the console
    moves and shows its cursor after it has written the cells, later still on a busy machine."""
    deadline = time.monotonic() + timeout
    while not settled(console) and time.monotonic() < deadline:
        time.sleep(0.1)
        console = console_screen(machine)
    return console


def check_sane(machine, attempts=5, status=None):
    """After the end: the shell's line in the default colours (light grey on black) with its
    é (UTF-8 decoded, so no character set is left selected), the cursor shown below it.
    The shell prints it after an Enter; one typed while the program was still ending may be
    taken by the program (or flushed with its input), so Enter goes again while no line shows."""
    for _ in range(attempts):
        machine.sendkey("ret")
        console, rows = marker_rows(machine, 5)
        if rows:
            break
    if not rows:
        return [f"no line {MARKER!r} after the end:\n{console.text()}"]
    row = rows[-1]
    # The line may show before the console has moved the cursor past it and shown it.
    below = (row + 1, 0)
    console = settled_cursor(machine, console, lambda c: c.cursor == below and c.cursor_shown)
    line = console.row_text(row).rstrip()
    problems = []
    if not line.endswith(" é"):
        problems.append(f"the line shows {line!r}, not its é: a character set is left selected")
    colours = {console.cell(row, c)[1] for c in range(len(line))}
    if colours != {0x07}:
        problems.append(f"the line is in attributes {sorted(colours)}, not the default 0x07")
    if not console.cursor_shown:
        problems.append("the cursor is hidden after the end")
    if console.cursor != (row + 1, 0):
        problems.append(f"the cursor is at {console.cursor}, not below the line")
    shown_status = (line.split() + ["(none)", "(none)"])[1]
    if status is not None and shown_status != str(status):
        problems.append(f"status {shown_status}, not {status}")
    print(f"after the end: {line!r}, status {shown_status}, cursor shown at row {row + 2}")
    return problems


def boot(kernel, initrd, work):
    """The machine with the kernel on the VGA text console (no frame buffer), quiet."""
    args = ["-kernel", kernel, "-initrd", initrd, "-m", "512", "-no-reboot",
            "-append", "console=tty1 vga=normal nomodeset quiet loglevel=0"]
    return QemuMachine(args, work, binary="qemu-system-x86_64")


def run_signalled(a, kernel, initrd, menu, work):
    """The program's first screen given back at the signal: the DOS build's, moved up a row,
    every cell; then the console sane, and the status the signal's."""
    with boot(kernel, initrd, work) as machine:
        console, wrong = wait_for_screen(machine, moved_up(menu), a.locale != "C", a.timeout)
        if wrong:
            return [f"the first screen after SIG{a.signal}:\n{wrong}"]
        if console.cursor != (ROWS - 1, 0):
            return [f"the cursor is at {console.cursor} after SIG{a.signal}, not on the last row"]
        print(f"the first screen as SIG{a.signal} gave it back")
        return check_sane(machine, status=128 + getattr(signal, "SIG" + a.signal))


def run_console(a, kernel, initrd, screens, keys, work):
    """Drives the console through the DOS screens; returns the list of failures."""
    with boot(kernel, initrd, work) as machine:
        started = time.monotonic()
        for index, dos in enumerate(screens):
            console, wrong = wait_for_screen(machine, dos, a.locale != "C",
                                             a.timeout if index == 0 else 30)
            if wrong:
                return [f"screen {index} (after {index} keys):\n{wrong}"]
            if index == 0:
                print(f"first screen after {time.monotonic() - started:.1f} s")
            if index < len(keys):
                machine.sendkey(KEY_NAMES[keys[index]])
        print(f"{len(screens)} screens equal the DOS build's")
        dos_cursor_shown = screens[-1].cursor_shown
        if dos_cursor_shown:
            console = settled_cursor(machine, console, lambda c: c.cursor_shown)
        if dos_cursor_shown and not console.cursor_shown:
            return ["the cursor is hidden at the end, where DOS shows it"]
        return check_sane(machine)


def main(argv=None):
    a = parse_arguments(argv)
    started = time.monotonic()
    keys = [int(k) for k in a.keys.split()]
    try:
        need_tools()
        kernel = linux_kernel.kernel_image(os.environ.get("LINUX_CONSOLE_CACHE") or a.cache)
    except (Skip, linux_kernel.Unavailable) as reason:
        print(f"skipped: {reason}")
        return SKIP
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    disk = os.path.join(a.work, "disk")
    lay_out_disk(a, disk)
    screens = dos_screens(a, disk, os.path.join(a.work, "dos"))
    print(f"DOS build: {len(screens)} screens for {len(keys)} keys")
    initrd = os.path.join(a.work, "initrd.gz")
    try:
        build_initramfs(a.program, a.locale, disk, initrd, a.signal)
    except Skip as reason:
        print(f"skipped: {reason}")
        return SKIP
    # The monitor's socket needs a short path; the machine's log is kept beside the run.
    machine_dir = scratch_directory("linux-console-")
    try:
        if a.signal:
            failures = run_signalled(a, kernel, initrd, screens[0], machine_dir)
        else:
            failures = run_console(a, kernel, initrd, screens, keys, machine_dir)
    except MachineError as error:
        failures = [str(error)]
    finally:
        if (machine_dir / "qemu.log").exists():
            shutil.copy(machine_dir / "qemu.log", a.work)
        shutil.rmtree(machine_dir, ignore_errors=True)
    print(f"wall time {time.monotonic() - started:.1f} s")
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
