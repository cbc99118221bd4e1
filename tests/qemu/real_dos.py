"""A real DOS kernel booted from its floppy in QEMU, with a disk in drive B:.

Each boot works on its own copies of both images (QEMU locks an image it has open) in a scratch
directory. Before the boot the test's tools are put on the copy of the boot floppy with mtools:
STATUS.BAT runs a command and shows its ERRORLEVEL as "STATUS=<n>" (FreeCOM 0.82 has no
%ERRORLEVEL%), LOWMEM.BAT and ONCPU.BAT do so for a program given little memory or an older
processor, small .COM programs leave a chosen video mode, and GRAPHIC.BAT runs a command from a
graphics mode, where the shell's text cannot be read from text memory. What the kernel prints
around a program differs between kernels; the tests look at the program's own cells.
"""

import os
import re
import shutil
from pathlib import Path

import fat_image
from qemu_machine import QemuMachine

PROMPT = re.compile(r"^[A-Z]:\\[^>]*>$")
KERNELS = {  # name: (the setting that gives its boot floppy, the system's name)
    "freedos": ("SELECTOR_FREEDOS_IMAGE", "FreeDOS"),
    "edrdos": ("SELECTOR_EDRDOS_IMAGE", "Enhanced DR-DOS"),
}
# The statuses the programs give, each shown as itself; any other shows as "STATUS=OTHER".
STATUSES = (255, 4, 3, 2, 1)


def batch(lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def status_batch(command="%1", then=("%2",)):
    """STATUS COMMAND [THEN]: runs COMMAND, then THEN (if given) once its status is known,
    then shows the status. IF ERRORLEVEL n is true for n and above: tested from the top, with
    a test for the gap above each status that is not one above the next."""
    lines = ["@ECHO OFF", command]
    above = 256
    for n in STATUSES:
        if n + 1 < above:
            lines.append(f"IF ERRORLEVEL {n + 1} GOTO OTHER")
        lines.append(f"IF ERRORLEVEL {n} GOTO S{n}")
        above = n
    lines += [*then, "ECHO STATUS=0", "GOTO END"]
    for label, shown in [*((f"S{n}", n) for n in STATUSES), ("OTHER", "OTHER")]:
        lines += [f":{label}", *then, f"ECHO STATUS={shown}", "GOTO END"]
    lines += [":END"]
    return batch(lines)


# LOWMEM KIB PROGRAM: STATUS of B:\PROGRAM.COM run with only KIB KiB of memory left to it by
# the harness's LEAVEMEM.COM (built into DOS_TOOLS_DIR).
LOWMEM_BATCH = status_batch("A:\\LEAVEMEM %1 B:\\%2.COM", then=())
# ONCPU MODEL PROGRAM: STATUS of B:\PROGRAM.COM run as on an older processor (86, 286) by the
# harness's OLDCPU.COM.
ONCPU_BATCH = status_batch("A:\\OLDCPU %1 B:\\%2.COM", then=())


def harness_tools():
    """The harness's DOS tools that the boot floppy carries, those that are built."""
    directory = Path(os.environ.get("DOS_TOOLS_DIR", ""))
    return {name: (directory / name).read_bytes() for name in ("LEAVEMEM.COM", "OLDCPU.COM")
            if (directory / name).is_file()}


# GRAPHIC MODE COMMAND: MODE.COM leaves a graphics mode, COMMAND runs in it, and TEXT.COM gives
# the shell a text screen back before STATUS.BAT shows the status.
GRAPHIC_BATCH = batch(["@ECHO OFF", "A:\\%1", "A:\\STATUS %2 A:\\TEXT"])
MODE_AT_TEXT = 0xF0  # offset in the BIOS data area where TEXT.COM leaves the mode it found


# Programs that leave a video mode, as MODE or a game would.
MODE_PROGRAMS = {
    # mov ax, 0001h; int 10h; ret: 40x25 colour text, as MODE CO40 leaves it
    "MODE40.COM": bytes([0xB8, 0x01, 0x00, 0xCD, 0x10, 0xC3]),
    # mov ax, 0003h; int 10h; mov ax, 1112h; mov bl, 0; int 10h; ret: 80x50 text (8x8 font)
    "MODE50.COM": bytes([0xB8, 0x03, 0x00, 0xCD, 0x10, 0xB8, 0x12, 0x11, 0xB3, 0x00,
                         0xCD, 0x10, 0xC3]),
    # mov ax, 0013h; int 10h; ret: 320x200 in 256 colours, as a game leaves it
    "MODE13.COM": bytes([0xB8, 0x13, 0x00, 0xCD, 0x10, 0xC3]),
    # mov ax, 0004h; int 10h; ret: CGA's 320x200 in 4 colours
    "MODE4.COM": bytes([0xB8, 0x04, 0x00, 0xCD, 0x10, 0xC3]),
    # mov ax, 0040h; mov ds, ax; mov al, [0049h]; mov [00F0h], al; mov ax, 0003h; int 10h;
    # ret: keeps the mode it finds in the BIOS data area's bytes for programs (0x4F0), then
    # sets 80x25 colour text
    "TEXT.COM": bytes([0xB8, 0x40, 0x00, 0x8E, 0xD8, 0xA0, 0x49, 0x00, 0xA2, MODE_AT_TEXT,
                       0x00, 0xB8, 0x03, 0x00, 0xCD, 0x10, 0xC3]),
}


def boot_image(kernel):
    """The kernel's boot floppy from its setting, or None."""
    value = os.environ.get(KERNELS[kernel][0], "")
    return Path(value) if value and Path(value).is_file() else None


def missing_for(kernel):
    """Why the kernel's tests cannot run on this machine, as one line; None when they can."""
    setting, name = KERNELS[kernel]
    missing = []
    if not fat_image.find_tool("qemu-system-i386"):
        missing.append("qemu-system-i386 is not installed (scripts/install-deps.sh test)")
    value = os.environ.get(setting, "")
    if not value:
        missing.append(f"{setting} is not set (test.sh sets it when the {name} boot floppy "
                       f"is there)")
    elif not boot_image(kernel):
        missing.append(f"{setting}={value} is not a file (give an absolute path)")
    for tool in ("mcopy", "mdir", "mformat", "fsck.fat"):
        if not fat_image.find_tool(tool):
            missing.append(f"{tool} is not installed (scripts/install-deps.sh test)")
    return f"the tests on {name} in QEMU: {'; '.join(missing)}" if missing else None


def at_prompt(screen):
    """The shell waits at its prompt: the cursor stands right after the '>' of a row that
    begins with a drive's prompt (the rest of the row may hold what was there before)."""
    row, column = screen.cursor
    return PROMPT.match(screen.row_text(row)[:column]) is not None


class DosMachine:
    """One boot of a kernel with a copy of its floppy in A: and a disk image in B:. With
    failing_sector, every write to that sector of B: fails (an I/O error, as a disk pulled out
    or a bad sector gives), until another disk is put in."""

    def __init__(self, kernel, workdir, disk, read_only=False, cpu=None, failing_sector=None):
        self.workdir = Path(workdir)
        self.boot = self.workdir / "BOOT.IMG"
        shutil.copyfile(boot_image(kernel), self.boot)
        os.chmod(self.boot, 0o644)
        tools = {"STATUS.BAT": status_batch(), "GRAPHIC.BAT": GRAPHIC_BATCH,
                 "LOWMEM.BAT": LOWMEM_BATCH, "ONCPU.BAT": ONCPU_BATCH, **MODE_PROGRAMS,
                 **harness_tools()}
        fat_image.put_files(self.boot, tools)
        self.disk = Path(disk)
        protect = ",readonly=on" if read_only else ""
        disk_file = self.disk
        if failing_sector is not None:
            rules = self.workdir / "FAULTS.CFG"
            rules.write_text(f'[inject-error]\nevent = "write_aio"\nerrno = "5"\n'
                             f'sector = "{failing_sector}"\n')
            disk_file = f"blkdebug:{rules}:{self.disk}"
        args = ["-boot", "a", "-net", "none", "-m", "16",
                "-drive", f"file={self.boot},if=floppy,index=0,format=raw",
                "-drive", f"file={disk_file},if=floppy,index=1,format=raw{protect}"]
        if cpu:
            args += ["-cpu", cpu]
        self.machine = QemuMachine(args, self.workdir)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.machine.quit()

    def wait_for_prompt(self, timeout=60):
        return self.machine.wait_for(at_prompt, timeout, what="the shell's prompt")

    def command(self, line, timeout=60):
        """Types a command at the prompt and waits for the prompt to come back: first for a
        sign that the shell took the line (the cursor moved, the screen's width changed), then
        for the prompt."""
        start = self.wait_for_prompt(timeout)
        self.machine.type_text(line + "\n")
        self.machine.wait_for(
            lambda s: s.cursor != start.cursor or s.columns != start.columns
            or line.upper() in s.row_text(start.cursor[0]).upper(),
            timeout, what=f"the shell taking {line}")
        return self.machine.wait_for(at_prompt, timeout, what=f"the prompt after {line}")
