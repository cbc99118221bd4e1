#!/usr/bin/env python3
"""Runs one DOS program in DOSBox, headless, with a scripted keyboard, and collects what it did.

The key feeder KEYFEED.COM runs the program inside DOSBox: it serves the scripted keys through
int 16h, writes a screen file before each key and after the program ends, and records the exit
status, the current directory and the program's file date-and-time calls. This module turns
that into the run layout that the Linux screen recorder writes too:

  OUT/screens/NNN.scr  one per key wait, then the final screen (4,004 bytes each)
  OUT/exit.txt         "status=<n> ranout=<0|1>"
  OUT/c/               the fixture copy that the program ran in (mounted as C:, the current
                       directory of the run)
and, of the DOS side only:
  OUT/stamps.txt       "get <time> <date>" / "set <time> <date>" per 5700h / 5701h call (hex)
  OUT/video.bin        the video mode, its columns and its rows less one (BIOS data 0449h, 044Ah,
                       0484h) with each screen file, three bytes a screen
  OUT/feeder.txt       the feeder's whole line: status, ranout, aborted, answers (the int 24h
                       handler's answers in order), errors (screen files it could not write), cwd,
                       abandoned (the handler did not return), inside (its DOS calls outside
                       the set documented as usable there), breaks, breakflag, int1b (Ctrl-Break),
                       break (DOS's break checking after the program)
  OUT/e/               any other file written on E: (e.g. by a tool of the run)

Used as a command (exit status 0 when the run completed) or imported (run() returns a RunResult).
Each run works in a temporary directory of its own, so runs may go in parallel.

With --batch, DOSBox runs that batch file (copied into C:) instead of the feeder; the batch file
runs the feeder with the program as %KEYFEED%. With --cwd, the run starts in that directory of
the fixture. The feeder and the program are on D:, the feeder's own output on E:. With
--floppy, the fixture is put on a 1.44 MB FAT12 floppy image instead (mtools), mounted as A:
and the current drive, so that a disk can really fill up; OUT/c then holds what the image holds
after the run.

run_shell_on_floppy() runs a session at the prompt of a floppy image mounted as A: instead: the
feeder runs DOSBox's command shell, the keys type its commands and then serve the programs that
they start. There is no OUT/c: the image itself is what the run wrote on.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

import fat_image
from text_screen import TextScreen

# Why a run cannot be made here; the tests skip with it.
DOSBOX_MISSING = "dosbox is not installed (scripts/install-deps.sh test installs it)"
RANOUT_STATUS = 238
BREAK_STATUS = 237  # the feeder's int 23h ended the program: a break reached DOS
MAX_KEYS = 998  # screen files are numbered 000 to 999: one per key, and the final one
SHELL_PROGRAM = "Z:\\COMMAND.COM"  # DOSBox's command shell, run as a program
DOS_NAME = re.compile(r"^[A-Z0-9_$~!#%&'()@^{}-]{1,8}(\.[A-Z0-9_$~!#%&'()@^{}-]{1,3})?$")


class RunError(Exception):
    """The run did not complete: DOSBox failed, timed out, or the feeder could not do its job."""


BREAK_KEY = "break"  # a key script's Ctrl-Break: the BIOS's key 0000h, flag and int 1Bh


def key_words(script):
    """The int 16h AX values of a key script: code < 256 is AX = code, else (code - 256) << 8
    (not 256);
    BREAK_KEY is Ctrl-Break (AX = 0000h, which the feeder presses as the BIOS does)."""
    words = bytearray()
    for token in script.split():
        if token == BREAK_KEY:
            words += bytes(2)
            continue
        code = int(token)
        if not 1 <= code <= 511:
            raise ValueError(f"key code out of range: {token}")
        if code == 256:  # AX 0000h: the feeder would press Ctrl-Break
            raise ValueError(f"key code 256 is AX 0000h, Ctrl-Break: write {BREAK_KEY}")
        ax = code if code < 256 else (code - 256) << 8
        words += ax.to_bytes(2, "little")
    if len(words) // 2 > MAX_KEYS:
        raise ValueError(f"more than {MAX_KEYS} keys")
    return bytes(words)


def feeder_critical_flag(critical):
    """'open:NAME[:COUNT]' or 'create:NAME[:COUNT]' as the feeder's /O: or /C: flag."""
    kind, _, rest = critical.partition(":")
    letters = {"open": "O", "create": "C"}
    if kind not in letters or not rest:
        raise ValueError(f"--critical wants open:NAME[:COUNT] or create:NAME[:COUNT]: {critical}")
    name, _, count = rest.partition(":")
    if not DOS_NAME.match(name.upper()) or (count and not count.isdigit()):
        raise ValueError(f"--critical: not a DOS file name and count: {rest}")
    return f"/{letters[kind]}:{name.upper()}" + (f":{count}" if count else "")


def feeder_flags(critical, no_fail, directory_errors=0, error_code=None, break_at=None,
                 output_error=False, abort_first=False, break_on=False):
    """directory_errors: how many changes of directory (3Bh) raise a critical error too;
    error_code: the critical errors' DOS error code (DI), "drive not ready" when None;
    break_at: a file name whose first open or create gets Ctrl-Break pressed during it;
    output_error: the first write to standard output raises a critical error too;
    abort_first: the int 24h the program starts with answers abort, as DOS's does after A;
    break_on: DOS's break checking (BREAK) is on when the program starts."""
    flags = [feeder_critical_flag(critical)] if critical else []
    flags += [flag for flag, wanted in (("/W", output_error), ("/A", abort_first),
                                        ("/K", break_on)) if wanted]
    if break_at:
        if not DOS_NAME.match(break_at.upper()):
            raise ValueError(f"break_at: not a DOS file name: {break_at}")
        flags.append(f"/B:{break_at.upper()}")
    if directory_errors:
        flags.append(f"/D:{int(directory_errors)}")
    if error_code is not None:
        flags.append(f"/E:{int(error_code)}")
    return flags + (["/N"] if no_fail else [])


@dataclass
class RunResult:
    out: Path
    status: int
    ranout: bool
    aborted: bool
    answers: str
    cwd: str
    abandoned: bool  # the int 24h handler never returned to the feeder's DOS (see keyfeed.S)
    calls_inside: int  # int 21h calls of the int 24h handler outside 01h-0Ch, 30h, 59h
    breaks: int  # DOS calls that found a break left pending and acted on it (see keyfeed.S)
    break_flag_left: bool  # the BIOS's break flag after the program
    int1b_kept: bool  # int 1Bh after the program as before it
    break_checking: bool  # DOS's break checking (BREAK) after the program
    write_errors: int
    stamps: list = field(default_factory=list)  # ("get" | "set", time, date)
    video_modes: list = field(default_factory=list)  # (mode, columns, rows) of each screen

    @property
    def screen_paths(self):
        return sorted((self.out / "screens").glob("*.scr"))

    def screens(self):
        return [TextScreen.read(path) for path in self.screen_paths]


def dos_name(path, fallback):
    name = Path(path).name.upper()
    return name if DOS_NAME.match(name) else fallback


def directory_drive(c_dir):
    """The DOSBox commands that make a directory drive C:, the current drive."""
    return [f'mount c "{c_dir}"', "c:"]


def floppy_drive(image):
    """The DOSBox commands that make a floppy image drive A:, the current drive."""
    return [f'imgmount a "{image}" -t floppy', "a:"]


@dataclass(frozen=True)
class Machine:
    """The emulated machine of a run: DOSBox's machine type, memory (MB) and CPU cycles."""

    machine: str = "svga_s3"
    memsize: int = 16
    cycles: str = "max"


DEFAULT_MACHINE = Machine()


def dosbox_config(work, drive_lines, autoexec_lines, machine=DEFAULT_MACHINE):
    """drive_lines: the commands that mount the drive of the run and make it current."""
    mounts = [f'mount d "{work / "d"}"', f'mount e "{work / "e"}"', *drive_lines]
    return "\n".join([
        "[sdl]", "fullscreen=false", "output=surface", "usescancodes=false",
        "[dosbox]", f"machine={machine.machine}", f"memsize={machine.memsize}",
        f"captures={work / 'captures'}",
        "[render]", "frameskip=0", "aspect=false",
        "[cpu]", "core=auto", "cputype=auto", f"cycles={machine.cycles}",
        "[mixer]", "nosound=true",
        "[midi]", "mpu401=none", "mididevice=none",
        "[sblaster]", "sbtype=none",
        "[gus]", "gus=false",
        "[speaker]", "pcspeaker=false", "tandy=off", "disney=false",
        "[joystick]", "joysticktype=none",
        "[serial]", "serial1=disabled", "serial2=disabled", "serial3=disabled",
        "serial4=disabled",
        "[dos]", "xms=true", "ems=true", "umb=true", "keyboardlayout=none",
        "[ipx]", "ipx=false",
        "[autoexec]", *mounts, *autoexec_lines, "exit", "",
    ])


def parse_feeder_line(text):
    fields = {}
    for word in text.split():
        key, sep, value = word.partition("=")
        if sep:
            fields[key] = value
    if "status" not in fields or "ranout" not in fields:
        raise RunError(f"EXIT.TXT is not a feeder line: {text!r}")
    return fields


def parse_stamps(text):
    stamps = []
    for line in text.splitlines():
        kind, time, date = line.split()
        stamps.append((kind, int(time, 16), int(date, 16)))
    return stamps


def parse_video_modes(data):
    return [(mode, columns, rows + 1) for mode, columns, rows
            in zip(data[0::3], data[1::3], data[2::3])]


def prepare_out(out, fixture_dir=None):
    """Empties the run layout in out; fixture_dir, when given, is copied to out/c."""
    out.mkdir(parents=True, exist_ok=True)
    for name in ("screens", "c", "e"):
        shutil.rmtree(out / name, ignore_errors=True)
    for name in ("exit.txt", "stamps.txt", "feeder.txt", "video.bin"):
        (out / name).unlink(missing_ok=True)
    if fixture_dir:
        shutil.copytree(fixture_dir, out / "c", symlinks=False)
    (out / "screens").mkdir()


def collect_outputs(out, e_dir):
    """Moves the feeder's 8.3 files into the run layout; returns the feeder's fields."""
    exit_file = e_dir / "EXIT.TXT"
    if not exit_file.exists():
        raise RunError("the feeder wrote no EXIT.TXT")
    for path in sorted(e_dir.glob("*.SCR")):
        shutil.move(path, out / "screens" / path.name.lower())
    others = [path for path in e_dir.iterdir()
              if path.name not in ("EXIT.TXT", "STAMPS.TXT", "VIDEO.BIN", "ERROR.TXT")]
    if others:
        (out / "e").mkdir(exist_ok=True)
        for path in others:
            shutil.move(path, out / "e" / path.name)
    line = exit_file.read_text(encoding="ascii").strip()
    fields = parse_feeder_line(line)
    (out / "exit.txt").write_text(f"status={fields['status']} ranout={fields['ranout']}\n")
    (out / "feeder.txt").write_text(line + "\n")
    stamps_file = e_dir / "STAMPS.TXT"
    stamps_text = stamps_file.read_text(encoding="ascii") if stamps_file.exists() else ""
    stamps_lines = "".join(line + "\n" for line in stamps_text.splitlines())
    (out / "stamps.txt").write_text(stamps_lines)
    video_file = e_dir / "VIDEO.BIN"
    (out / "video.bin").write_bytes(video_file.read_bytes() if video_file.exists() else b"")
    return fields


def run(feeder, program, fixture_dir, keys, out, timeout=60, critical=None, no_fail=False,
        batch=None, cwd=None, keep_work=False, floppy=False, tail=None, directory_errors=0,
        error_code=None, break_at=None, machine=DEFAULT_MACHINE, tools=(), output_error=False,
        abort_first=False, break_on=False):
    """Runs program in DOSBox under the feeder; returns a RunResult or raises RunError.
    machine: the emulated machine (Machine). tools: more programs for D:, which program may run
    (e.g. program LEAVEMEM.COM with a tail that names D:\\SELMIDI.COM).
    cwd: a directory of the fixture to start in instead of its root.
    floppy: the fixture goes on a floppy image mounted as A:, the current drive.
    tail: the program's command tail (DOS gives it with the blank before it), otherwise empty.
    directory_errors, error_code, output_error, abort_first, break_on: see feeder_flags."""
    out = Path(out).resolve()
    fixture_dir = Path(fixture_dir)
    if not fixture_dir.is_dir():
        raise RunError(f"no fixture directory {fixture_dir}")
    for path in (feeder, program):
        if not Path(path).is_file():
            raise RunError(f"no such file {path}")
    flags = feeder_flags(critical, no_fail, directory_errors, error_code, break_at,
                         output_error, abort_first, break_on)
    if tail is not None:
        flags.append("/T " + tail)  # the feeder hands on everything after "/T "
    words = key_words(keys)
    if shutil.which("dosbox") is None:
        raise RunError(DOSBOX_MISSING)
    if floppy and (cwd or batch or fat_image.find_tool("mformat") is None):
        raise RunError("--floppy needs mtools (scripts/install-deps.sh installs them) and "
                       "takes neither --cwd nor --batch")

    prepare_out(out, fixture_dir)
    start = []
    if cwd:
        if not (out / "c" / cwd).is_dir():
            raise RunError(f"--cwd: no directory {cwd} in the fixture")
        start = ["cd \\" + cwd.replace("/", "\\")]
    if batch:
        batch_name = dos_name(batch, None)
        if batch_name is None or not batch_name.endswith(".BAT"):
            raise RunError(f"--batch wants an 8.3 .BAT name: {batch}")
        if Path(batch).is_file():
            shutil.copyfile(batch, out / "c" / batch_name)
        elif not (out / "c" / batch_name).is_file():
            raise RunError(f"no batch file {batch} (neither a file nor in the fixture)")

    program_name = dos_name(program, "PROGRAM.COM")
    feeder_command = " ".join(
        ["D:\\KEYFEED.COM", "D:\\KEYS.BIN", "E:\\", f"D:\\{program_name}", *flags])
    # The run starts on a cleared screen, blanks in light grey on black with the cursor at the
    # top left and no command echoed: the start of the Linux recorder's console, so that a screen
    # shown before the program draws its own (the disk error prompt during the scan, over the
    # screen DOS left) compares equal, and not DOSBox's banner and paths.
    quiet = ["@echo off", "cls"]
    if batch:
        autoexec = [*quiet, *start, f"set KEYFEED={feeder_command}", f"call C:\\{batch_name}"]
    else:
        autoexec = [*quiet, *start, feeder_command]
    d_files = {"KEYFEED.COM": feeder, program_name: program, "KEYS.BIN": words}
    d_files.update((dos_name(path, None), path) for path in tools)
    if not floppy:
        return run_dosbox(out, directory_drive(out / "c"), autoexec, d_files, timeout, keep_work,
                          machine)
    image_dir = Path(tempfile.mkdtemp(prefix="dosbox-floppy-"))
    try:
        image = image_dir / "floppy.img"
        fat_image.floppy_of(image, out / "c")
        result = run_dosbox(out, floppy_drive(image), autoexec, d_files, timeout, keep_work,
                            machine)
        shutil.rmtree(out / "c")
        (out / "c").mkdir()
        fat_image.read_into(image, out / "c")
        return result
    finally:
        shutil.rmtree(image_dir, ignore_errors=True)


def run_shell_on_floppy(feeder, image, keys, out, tools=(), timeout=60, critical=None,
                        no_fail=False, keep_work=False, machine=DEFAULT_MACHINE):
    """Mounts the floppy image as drive A:, the current drive, and runs DOSBox's command shell
    under the feeder: the keys are typed at its A:\\> prompt (typed_keys) and then go to the
    programs that the commands typed run, as a user's would. The image is written in place.
    tools: more programs for D:, which the keys may start (e.g. D:\\EXECLOG)."""
    out = Path(out).resolve()
    image = Path(image).resolve()
    for path in (feeder, image, *tools):
        if not Path(path).is_file():
            raise RunError(f"no such file {path}")
    words = key_words(keys)
    flags = feeder_flags(critical, no_fail)
    if shutil.which("dosbox") is None:
        raise RunError(DOSBOX_MISSING)
    prepare_out(out)
    d_files = {"KEYFEED.COM": feeder, "KEYS.BIN": words}
    d_files.update((dos_name(path, None), path) for path in tools)
    feeder_command = " ".join(
        ["D:\\KEYFEED.COM", "D:\\KEYS.BIN", "E:\\", SHELL_PROGRAM, *flags])
    return run_dosbox(out, floppy_drive(image), [feeder_command], d_files, timeout, keep_work,
                      machine)


def typed_keys(text):
    """The key script of typing text (ASCII; CR is Enter)."""
    return " ".join(str(ord(character)) for character in text)


def run_dosbox(out, drive_lines, autoexec, d_files, timeout, keep_work,
               machine=DEFAULT_MACHINE):
    """Runs DOSBox with d_files (name: path or bytes) on D: and the feeder's output on E:;
    returns the RunResult of the outputs collected into out."""
    work = Path(tempfile.mkdtemp(prefix="dosbox-run-"))
    try:
        for name in ("d", "e", "home", "captures"):
            (work / name).mkdir()
        for name, content in d_files.items():
            if isinstance(content, bytes):
                (work / "d" / name).write_bytes(content)
            else:
                shutil.copyfile(content, work / "d" / name)
        config = work / "dosbox.conf"
        config.write_text(dosbox_config(work, drive_lines, autoexec, machine))
        env = dict(os.environ, HOME=str(work / "home"), SDL_VIDEODRIVER="dummy",
                   SDL_AUDIODRIVER="dummy")
        with open(work / "dosbox.log", "wb") as log:
            completed = subprocess.run(
                ["timeout", "-k", "5", str(timeout), "dosbox", "-conf", str(config)],
                cwd=work, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        error_file = work / "e" / "ERROR.TXT"
        if error_file.exists():
            raise RunError(error_file.read_text(encoding="ascii", errors="replace").strip())
        if completed.returncode in (124, 137):
            raise RunError(f"DOSBox did not finish within {timeout} s")
        try:
            fields = collect_outputs(out, work / "e")
        except RunError as error:
            log_tail = (work / "dosbox.log").read_text(errors="replace").splitlines()[-15:]
            raise RunError(f"{error}; DOSBox exit status {completed.returncode}; log ends:\n"
                           + "\n".join(log_tail)) from None
    finally:
        if not keep_work:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print(f"work directory kept: {work}", file=sys.stderr)

    return RunResult(
        out=out,
        status=int(fields["status"]),
        ranout=fields["ranout"] == "1",
        aborted=fields.get("aborted") == "1",
        answers=fields.get("answers", ""),
        cwd=fields.get("cwd", ""),
        abandoned=fields.get("abandoned") == "1",
        calls_inside=int(fields.get("inside", "0")),
        breaks=int(fields.get("breaks", "0")),
        break_flag_left=fields.get("breakflag") == "1",
        int1b_kept=fields.get("int1b") == "1",
        break_checking=fields.get("break") == "1",
        write_errors=int(fields.get("errors", "0")),
        stamps=parse_stamps((out / "stamps.txt").read_text()),
        video_modes=parse_video_modes((out / "video.bin").read_bytes()),
    )


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--feeder", required=True, help="KEYFEED.COM")
    parser.add_argument("--program", required=True, help="the DOS program to run")
    parser.add_argument("--dir", required=True, help="fixture directory, copied to OUT/c")
    parser.add_argument("--keys", default="",
                        help=f'key script, e.g. "336 336 13"; {BREAK_KEY} is Ctrl-Break')
    parser.add_argument("--out", required=True, help="output directory")
    parser.add_argument("--timeout", type=int, default=60, help="seconds for DOSBox")
    parser.add_argument("--critical", help="open:NAME[:COUNT] or create:NAME[:COUNT]")
    parser.add_argument("--no-fail", action="store_true",
                        help="the critical error does not allow 'fail'")
    parser.add_argument("--break-at", help="NAME: Ctrl-Break during its first open or create")
    parser.add_argument("--tail", help="the program's command tail, e.g. ' /?'")
    parser.add_argument("--batch", help="run this batch file (copied into C:) instead; it "
                        "runs the feeder with the program as %%KEYFEED%%")
    parser.add_argument("--cwd", help="start in this directory of the fixture, not its root")
    parser.add_argument("--floppy", action="store_true",
                        help="run on a 1.44 MB floppy image of the fixture, as A:")
    parser.add_argument("--keep-work", action="store_true",
                        help="keep the DOSBox configuration, log and drives")
    args = parser.parse_args(argv)
    try:
        result = run(args.feeder, args.program, args.dir, args.keys, args.out, args.timeout,
                     args.critical, args.no_fail, args.batch, args.cwd, args.keep_work,
                     floppy=args.floppy, tail=args.tail, break_at=args.break_at)
    except (RunError, ValueError, OSError) as error:
        print(f"dosbox_run: {error}", file=sys.stderr)
        return 1
    print((result.out / "feeder.txt").read_text(), end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
