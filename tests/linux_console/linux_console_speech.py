#!/usr/bin/env python3
"""One selector on the real Linux console with the kernel's own screen reader listening.

Debian's kernel boots in QEMU as for the other Linux console cases, with the screen reader's
modules of the same package (speakup.ko, speakup_soft.ko): the initramfs loads them, starts the
soft synthesizer and copies the text it would speak (/dev/softsynthu) to the serial line, which
QEMU writes to a file. The program runs on tty1 on the sample drivers. After each arrow key the
text spoken since the key must name the driver the bar is on (read from the console's video
memory: the row in white on black), in the screen reader's default cursor tracking and, after
keypad * has switched it to highlight tracking (it says so), in that mode too. With --advisory
the run ends with Enter on a driver that has an advisory, and its message must be spoken.

In highlight tracking the screen reader speaks the text written in the background colour that
the fewest cells have: on a move that scrolls the list that is the rows written in the box's
grey (or a " MORE " appearing in red), whatever the order of the update, so the highlight walks
keep to moves that do not scroll.

    linux_console_speech.py --program build/bin/midi_select --drivers examples/midi
        --keys "336 336 328" --highlight-keys "336 328" --advisory "IBM speaker music"
        --advisory-keys "336 336" --work DIR --cache DIR

Exit status 0 when every key was spoken as it should be, 1 when not, 77 (skipped) when a tool,
the kernel package or the network is missing.
"""
import argparse
import os
import re
import shutil
import sys
import time

sys.dont_write_bytecode = True
import initramfs  # noqa: E402
import linux_console_run as run  # noqa: E402
import linux_kernel  # noqa: E402
import screen_focus  # noqa: E402
from qemu_machine import MachineError, QemuMachine, scratch_directory  # noqa: E402

SPEECH_WAIT = 20  # seconds for the words of one key on a busy machine
KEY_NAMES = {13: "ret", 328: "up", 331: "left", 333: "right", 336: "down"}

INIT = r"""#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
insmod /lib/speakup/speakup.ko
insmod /lib/speakup/speakup_soft.ko start=1
# The screen reader waits this long after a cursor key before it reads: long enough for the
# program's update even on a machine without KVM.
echo 400 >/sys/accessibility/speakup/cursor_time
stty -F /dev/ttyS0 raw -echo 2>/dev/null
cat /dev/softsynthu >/dev/ttyS0 &
cd /disk
TERM=linux LC_ALL=C HOME=/ setsid -c /prog/{program} </dev/tty1 >/dev/tty1 2>&1
while :; do sleep 1000; done
"""


def words(text):
    """The words and numbers of text: what is spoken of it whatever the punctuation level."""
    return re.findall(r"[A-Za-z0-9]+", text)


def says(spoken, text):
    """Whether spoken holds text's words, in a row."""
    wanted, heard = words(text), words(spoken)
    return bool(wanted) and any(heard[i:i + len(wanted)] == wanted
                                for i in range(len(heard) - len(wanted) + 1))


class Speech:
    """The text the soft synthesizer gave out, as the serial line's file holds it: its own
    commands (a control-A and what follows it up to a letter) and control codes taken out."""

    def __init__(self, path):
        self.path = path
        self.seen = 0

    def all_text(self):
        try:
            data = open(self.path, "rb").read()
        except FileNotFoundError:
            return ""
        text, skipping = [], False
        for char in data.decode("utf-8", errors="replace"):
            if char == "\x01":
                skipping = True
            elif skipping:
                skipping = not char.isalpha()
            else:
                text.append(" " if char < " " else char)
        return "".join(text)

    def wait_quiet(self, quiet=1.5, timeout=SPEECH_WAIT):
        """Waits until nothing more has been spoken for quiet seconds: the screen reader has
        done with the last key (it takes what is written meanwhile for that key's update)."""
        deadline = time.monotonic() + timeout
        length, since = len(self.all_text()), time.monotonic()
        while time.monotonic() < deadline and time.monotonic() - since < quiet:
            time.sleep(0.1)
            if len(self.all_text()) != length:
                length, since = len(self.all_text()), time.monotonic()
        self.seen = length

    def wait_for(self, wanted, timeout=SPEECH_WAIT):
        """What was spoken since the last call, once it holds wanted (or after the timeout)."""
        deadline = time.monotonic() + timeout
        while True:
            text = self.all_text()[self.seen:]
            if says(text, wanted) or time.monotonic() > deadline:
                self.seen += len(text)
                return text
            time.sleep(0.1)


def parse_arguments(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for name in ("--program", "--drivers", "--keys", "--work", "--cache"):
        p.add_argument(name, required=True)
    p.add_argument("--highlight-keys", default="", help="keys walked in highlight tracking")
    p.add_argument("--advisory", help="the first words of the advisory that Enter brings up")
    p.add_argument("--advisory-keys", default="", help="keys to the driver with the advisory, "
                   "after the walks (not checked)")
    p.add_argument("--timeout", type=int, default=120, help="seconds for the boot")
    return p.parse_args(argv)


def build_initramfs(a, modules, out):
    archive = initramfs.Initramfs()
    archive.add_file(shutil.which("busybox"), "/bin/busybox")
    for directory in ("/proc", "/sys", "/dev", "/tmp"):
        archive.add_text(directory + "/.keep", "")
    program = os.path.basename(a.program)
    archive.add_program(a.program, "/prog/" + program)
    entry = run.terminfo_entry("linux")
    archive.add_file(entry, entry)
    for module in modules:
        name = module.rsplit(".", 2)[-2] + ".ko"
        archive.add_file(module, "/lib/speakup/" + name)
    archive.add_tree(a.drivers, "/disk")
    archive.add_text("/init", INIT.format(program=program), mode=0o755)
    archive.write(out)


def selected_item(machine):
    """The text of the row the bar is on, without the frame, or None while there is none."""
    console = run.console_screen(machine)
    if "Demo Disk" not in console.text():  # what the boot left in video memory, say
        return None
    for row in range(run.ROWS):
        bar = screen_focus.bar_columns(console, row)
        if bar:
            return bytes(console.cell(row, column)[0] for column in bar).decode("cp437").strip()
    return None


def wait_for_bar(machine, previous, timeout=30):
    """The selected item once the bar shows one other than previous (or after the timeout)."""
    deadline = time.monotonic() + timeout
    while True:
        item = selected_item(machine)
        if item and (item != previous or time.monotonic() > deadline):
            return item
        if time.monotonic() > deadline or machine.process.poll() is not None:
            return item
        time.sleep(0.1)


def walk(machine, speech, keys, mode):
    """Presses each key and checks that what is spoken names the item the bar is on then."""
    failures = []
    item = selected_item(machine)
    for number, key in enumerate(keys, start=1):
        machine.sendkey(KEY_NAMES[key])
        item = wait_for_bar(machine, item, timeout=5)
        spoken = speech.wait_for(item or "")
        if item is None or not says(spoken, item):
            # On a busy machine the bar may move only after the wait above (a key at an end of
            # the list moves nothing): read it again and wait for its words.
            item = wait_for_bar(machine, None)
            spoken += speech.wait_for(item or "")
        told = item is not None and says(spoken, item)
        print(f"{mode}, key {number} ({KEY_NAMES[key]}): bar on {item!r}, spoken {spoken!r}")
        if not told:
            failures.append(f"{mode}, key {number} ({KEY_NAMES[key]}): the bar is on {item!r}, "
                            f"but the screen reader said {spoken!r}")
    return failures


def switch_to_highlight_tracking(machine, speech):
    """Keypad * steps through the screen reader's cursor tracking modes; it names each."""
    for _ in range(4):
        machine.sendkey("kp_multiply")
        spoken = speech.wait_for("tracking", timeout=10)
        if "highlight tracking" in spoken:
            return None
    return f"keypad * never brought highlight tracking: {spoken!r}"


def run_machine(a, kernel, initrd, machine_dir):
    speech_path = os.path.join(machine_dir, "speech.txt")
    args = ["-kernel", kernel, "-initrd", initrd, "-m", "512", "-no-reboot",
            "-serial", f"file:{speech_path}",
            "-append", "console=tty1 vga=normal nomodeset quiet loglevel=0"]
    speech = Speech(speech_path)
    with QemuMachine(args, machine_dir, binary="qemu-system-x86_64") as machine:
        item = wait_for_bar(machine, None, timeout=a.timeout)
        if item is None:
            return ["the menu never showed a bar:\n" + run.console_screen(machine).text()]
        spoken = speech.wait_for(item, timeout=SPEECH_WAIT)
        print(f"first screen, bar on {item!r}; spoken so far {spoken!r}")
        failures = walk(machine, speech, [int(k) for k in a.keys.split()], "cursor tracking")
        if a.highlight_keys:
            wrong = switch_to_highlight_tracking(machine, speech)
            if wrong:
                return failures + [wrong]
            failures += walk(machine, speech, [int(k) for k in a.highlight_keys.split()],
                             "highlight tracking")
        if a.advisory:
            for key in a.advisory_keys.split():
                machine.sendkey(KEY_NAMES[int(key)])
            speech.wait_quiet()
            machine.sendkey("ret")
            spoken = speech.wait_for(a.advisory)
            print(f"advisory: spoken {spoken!r}")
            if not says(spoken, a.advisory):
                failures.append(f"at the advisory the screen reader said {spoken!r}")
        return failures


def main(argv=None):
    a = parse_arguments(argv)
    try:
        run.need_tools(unneeded=("dosbox",))  # the speech needs no DOS run
        cache = os.environ.get("LINUX_CONSOLE_CACHE") or a.cache
        kernel = linux_kernel.kernel_image(cache)
        modules = linux_kernel.speakup_modules(cache)
    except (run.Skip, linux_kernel.Unavailable) as reason:
        print(f"skipped: {reason}")
        return run.SKIP
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    initrd = os.path.join(a.work, "initrd.gz")
    try:
        build_initramfs(a, modules, initrd)
    except run.Skip as reason:
        print(f"skipped: {reason}")
        return run.SKIP
    machine_dir = scratch_directory("linux-speech-")
    try:
        failures = run_machine(a, kernel, initrd, str(machine_dir))
    except MachineError as error:
        failures = [str(error)]
    finally:
        for name in ("qemu.log", "speech.txt"):
            if (machine_dir / name).exists():
                shutil.copy(machine_dir / name, a.work)
        shutil.rmtree(machine_dir, ignore_errors=True)
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
