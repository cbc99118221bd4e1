"""One QEMU machine driven through its human monitor on a unix socket, for tests.

A test starts qemu-system-* with its own arguments; this module adds a headless display and
the monitor socket, then gives the test what a person at the machine would have: typing keys,
reading the 80x25 text screen and the cursor from video memory and the BIOS data area, changing
a floppy, and waiting until the screen shows a condition. It knows nothing of the system that
runs inside the machine.

    with QemuMachine(["-boot", "a", "-drive", "file=A.IMG,if=floppy,index=0,format=raw"],
                     workdir) as machine:
        machine.wait_for(lambda s: "A:\\>" in s.text(), timeout=30)
        machine.type_text("dir\\n")
"""

import socket
import subprocess
import tempfile
import time
from pathlib import Path

from text_screen import COLUMNS, ROWS, TextScreen

TEXT_BUFFER = 0xB8000  # colour text mode; mode 7 (monochrome) is at 0xB0000
BIOS_DATA = 0x400
PROMPT = b"(qemu) "
TICKS_PER_SECOND = 1193182 / 65536
SECONDS_PER_DAY = 0x1800B0 / TICKS_PER_SECOND  # the ticks of a day, after which they restart


class MachineError(Exception):
    """QEMU failed to start, its monitor refused a command, or a wait timed out."""


KEY_NAMES = {
    " ": "spc", "\n": "ret", "\r": "ret", "\t": "tab", "\b": "backspace", "\x1b": "esc",
    "-": "minus", "=": "equal", "[": "bracket_left", "]": "bracket_right", ";": "semicolon",
    "'": "apostrophe", "`": "grave_accent", "\\": "backslash", ",": "comma", ".": "dot",
    "/": "slash", "*": "asterisk",
}
SHIFTED = {
    "!": "1", "@": "2", "#": "3", "$": "4", "%": "5", "^": "6", "&": "7", "(": "9", ")": "0",
    "_": "minus", "+": "equal", "{": "bracket_left", "}": "bracket_right", ":": "semicolon",
    '"': "apostrophe", "~": "grave_accent", "|": "backslash", "<": "comma", ">": "dot",
    "?": "slash",
}


def key_name(char):
    """The monitor's sendkey name of one character of US-layout text."""
    if char.isascii() and char.isalnum():
        return f"shift-{char.lower()}" if char.isupper() else char
    if char in KEY_NAMES:
        return KEY_NAMES[char]
    if char in SHIFTED:
        base = SHIFTED[char]
        return f"shift-{KEY_NAMES.get(base, base)}"
    raise ValueError(f"no key for {char!r}")


class QemuMachine:
    """A running QEMU with a monitor on a unix socket in workdir. Use it as a context manager."""

    def __init__(self, args, workdir, binary="qemu-system-i386", start_timeout=20):
        self.workdir = Path(workdir)
        self.socket_path = self.workdir / "monitor.sock"
        self.log_path = self.workdir / "qemu.log"
        self._dump = self.workdir / "pmem.bin"
        command = [binary, "-display", "none", "-monitor",
                   f"unix:{self.socket_path},server,nowait", *args]
        self._log = open(self.log_path, "wb")
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self._log,
                                        stderr=subprocess.STDOUT)
        self._monitor = self._connect(start_timeout)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.quit()

    def _connect(self, timeout):
        deadline = time.monotonic() + timeout
        while True:
            if self.process.poll() is not None:
                raise MachineError(f"qemu ended with status {self.process.returncode}: "
                                   f"{self.log_text()}")
            try:
                monitor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                monitor.connect(str(self.socket_path))
                self._buffer = b""
                self._monitor = monitor
                self._read_to_prompt(timeout)
                return monitor
            except (FileNotFoundError, ConnectionRefusedError):
                monitor.close()
            if time.monotonic() > deadline:
                raise MachineError("the qemu monitor did not answer")
            time.sleep(0.05)

    def log_text(self):
        return self.log_path.read_text(errors="replace") if self.log_path.exists() else ""

    def _read_to_prompt(self, timeout):
        self._monitor.settimeout(timeout)
        while PROMPT not in self._buffer:
            try:
                chunk = self._monitor.recv(4096)
            except socket.timeout as error:
                raise MachineError("the qemu monitor did not answer in time") from error
            if not chunk:
                raise MachineError(f"the qemu monitor closed: {self.log_text()}")
            self._buffer += chunk
        reply, _, self._buffer = self._buffer.partition(PROMPT)
        return reply.decode(errors="replace")

    def command(self, line, timeout=20):
        """Sends one monitor command and returns its reply (without the echoed command)."""
        self._monitor.sendall(line.encode() + b"\n")
        reply = self._read_to_prompt(timeout)
        # The monitor echoes the line with terminal escapes; the reply follows the first newline.
        _, _, reply = reply.partition("\n")
        return reply.replace("\r", "").strip()

    def sendkey(self, *names, hold_ms=None):
        """Presses each key (a sendkey name such as 'ret', 'esc', 'ctrl-pause') in turn."""
        for name in names:
            suffix = f" {hold_ms}" if hold_ms else ""
            reply = self.command(f"sendkey {name}{suffix}")
            if reply:
                raise MachineError(f"sendkey {name}: {reply}")

    def type_text(self, text):
        """Types US-layout text; '\\n' is Enter."""
        self.sendkey(*(key_name(char) for char in text))

    def read_memory(self, address, size):
        """size bytes of physical memory from address."""
        self._dump.unlink(missing_ok=True)
        reply = self.command(f'pmemsave {address:#x} {size} "{self._dump}"')
        if reply:
            raise MachineError(f"pmemsave: {reply}")
        return self._dump.read_bytes()

    def screen(self, address=TEXT_BUFFER):
        """The text screen (4,000 bytes from address) with the cursor of page 0 and the BIOS
        data area. Its rows are as wide as the BIOS says (0x44A: 40 in modes 0 and 1), else 80;
        it shows the top 25 rows of an 80x50 screen."""
        data = self.read_memory(address, COLUMNS * ROWS * 2)
        bios = self.read_memory(BIOS_DATA, 0x100)  # read second: never older than the cells
        columns = bios[0x4A] if bios[0x4A] in (40, COLUMNS) else COLUMNS
        cursor_column, cursor_row = bios[0x50], bios[0x51]
        end_line, start_line = bios[0x60], bios[0x61]
        return TextScreen(data, columns=columns, cursor=(cursor_row, cursor_column),
                          cursor_shape=(start_line, end_line), bios=bios)

    def bios_seconds(self):
        """The BIOS's time of day (the timer ticks at 0x46C, 18.2 a second), in seconds."""
        return int.from_bytes(self.read_memory(BIOS_DATA + 0x6C, 4), "little") / TICKS_PER_SECOND

    def wait_for_bios_seconds(self, seconds, timeout=30):
        """Waits until the machine's own clock has moved on by seconds: for what the system
        inside times itself (a disk it takes as unchanged for 2 seconds, say)."""
        start = self.bios_seconds()
        deadline = time.monotonic() + timeout
        while (self.bios_seconds() - start) % SECONDS_PER_DAY < seconds:
            if time.monotonic() > deadline:
                raise MachineError(f"the machine's clock did not move on by {seconds} s")
            time.sleep(0.1)

    def wait_for(self, condition, timeout=30, interval=0.1, what=None):
        """Reads the screen until condition(screen) is true; returns that screen.

        Raises MachineError with the last screen when timeout seconds pass first."""
        deadline = time.monotonic() + timeout
        while True:
            screen = self.screen()
            if condition(screen):
                return screen
            if time.monotonic() > deadline or self.process.poll() is not None:
                label = what or getattr(condition, "__name__", "condition")
                raise MachineError(f"timed out waiting for {label}; screen:\n{screen.text()}")
            time.sleep(interval)

    def wait_for_text(self, text, timeout=30):
        """Waits until text shows anywhere on the screen."""
        return self.wait_for(lambda s: text in s.text(), timeout, what=repr(text))

    def eject(self, drive="floppy1"):
        reply = self.command(f"eject -f {drive}")
        if reply:
            raise MachineError(f"eject {drive}: {reply}")

    def change(self, image, drive="floppy1", read_only=False):
        mode = "read-only" if read_only else "read-write"
        reply = self.command(f'change {drive} "{image}" raw {mode}')
        if reply:
            raise MachineError(f"change {drive}: {reply}")

    def quit(self, timeout=10):
        """Ends QEMU (monitor quit, then a kill if it lingers); images are closed afterwards."""
        if self.process.poll() is None:
            try:
                self._monitor.sendall(b"quit\n")
            except OSError:
                pass
            try:
                self.process.wait(timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._monitor.close()
        self._log.close()


def scratch_directory(prefix="qemu-"):
    """A fresh directory for one machine's images, socket and log."""
    return Path(tempfile.mkdtemp(prefix=prefix))
