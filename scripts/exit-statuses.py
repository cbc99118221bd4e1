#!/usr/bin/env python3
"""Writes the status lists of the eight texts that tell the programs' exit statuses from the
one table docs/exit-statuses.toml, or checks that they are as the table gives them.

usage: scripts/exit-statuses.py --check    exit 1, naming each text that differs
       scripts/exit-statuses.py --write    rewrite the lists that differ

In each text the list stands between two marker lines (README.TXT, which has no comments:
from its heading line to the next blank line); everything around them is the text's own.
--check also compares the table's numeric statuses with the values of screen_kit/exit_status.h.
"""
import argparse
import difflib
import re
import sys
import textwrap
import tomllib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TABLE = "docs/exit-statuses.toml"
HEADER = "screen_kit/exit_status.h"
PROGRAMS = ("midi_select", "sound_select")
BATCH = {"midi_select": "MIDISEL.BAT", "sound_select": "SOUNDSEL.BAT"}
MADE = f"made from {TABLE} by scripts/exit-statuses.py"
WIDTH = 79  # DOS's TYPE and a help line wrap at 80 columns


def text_for(status, key, program):
    """The status's text of kind key for program, or None where it does not apply."""
    value = status.get(key)
    if isinstance(value, dict):
        value = value.get(program)
    return None if value is None else value.replace("{batch}", BATCH[program])


def c_literal(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def linux_help(statuses, program):
    lines = []
    for status in statuses:
        text = text_for(status, "help", program)
        if text is not None:
            lines += textwrap.wrap(text, WIDTH, initial_indent=f"  {status['code']:<7}",
                                   subsequent_indent=" " * 9, break_on_hyphens=False)
    return [f"    {c_literal(line)[:-1]}\\n\"" for line in lines]


def dos_help(statuses, program):
    # Each status and its words stay on one line (NUL holds their blanks through the wrap).
    items = [f"{s['code']} {text_for(s, 'dos_help', program)}".replace(" ", "\0")
             for s in statuses if text_for(s, "dos_help", program) is not None]
    lines = [line.replace("\0", " ") for line in
             textwrap.wrap("ERRORLEVEL: " + ", ".join(items) + ".", WIDTH)]
    return [f"    {c_literal(line)[:-1]}\\r\\n\"" for line in lines]


def man_page(statuses, program):
    lines = []
    for status in statuses:
        text = text_for(status, "man", program)
        if text is not None:
            lines += [".TP", status.get("man_tag", f".B {status['code']}"), *text.splitlines()]
    return lines


def readme(statuses, _program):
    lines = ["| status | when |", "|---|---|"]
    for status in statuses:
        if "readme" in status:
            lines.append(f"| {status['code'].replace('+', ' + ')} | {status['readme']} |")
    return lines


def disk(statuses, _program):
    lines = []
    for status in statuses:
        texts = [text_for(status, "disk", p) for p in PROGRAMS]
        texts = list(dict.fromkeys(t for t in texts if t is not None))
        if texts:
            lines += textwrap.wrap("; ".join(texts), WIDTH, initial_indent=f"    {status['code']:<5}",
                                   subsequent_indent=" " * 9, break_on_hyphens=False)
    return lines


# Each text: its file, its program (None: both), how its list is made, the line that starts
# the list and the line that ends it (None: the next blank line, or the end of the file).
C_BEGIN, C_END = f"    // The exit statuses, {MADE}.", "    // (end of the exit statuses)"
MAN_BEGIN, MAN_END = f'.\\" The exit statuses, {MADE}.', '.\\" (end of the exit statuses)'
MD_BEGIN, MD_END = f"<!-- The exit statuses, {MADE}. -->", "<!-- (end of the exit statuses) -->"
TEXTS = [
    *[(f"{p}/help.cpp", p, linux_help, C_BEGIN, C_END) for p in PROGRAMS],
    *[(f"{p}/dos_help.cpp", p, dos_help, C_BEGIN, C_END) for p in PROGRAMS],
    *[(f"man/{p}.1", p, man_page, MAN_BEGIN, MAN_END) for p in PROGRAMS],
    ("README.md", None, readme, MD_BEGIN, MD_END),
    ("disk/README.TXT", None, disk, "  ERRORLEVEL after each selector, for a batch file:", None),
]


def made_text(lines, make, statuses, program, begin, end):
    """lines with the list between begin and end made anew; None where a marker is missing."""
    try:
        first = lines.index(begin) + 1
        last = lines.index(end, first) if end else next(
            (i for i in range(first, len(lines)) if not lines[i].strip()), len(lines))
    except ValueError:
        return None
    return lines[:first] + make(statuses, program) + lines[last:]


def header_values():
    source = (ROOT / HEADER).read_text()
    return {int(v) for v in re.findall(r"^\s*exit_\w+\s*=\s*(\d+)\s*,", source, re.MULTILINE)}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--write", action="store_true")
    a = parser.parse_args(argv)
    statuses = tomllib.loads((ROOT / TABLE).read_text())["status"]
    problems = []
    numeric = {int(s["code"]) for s in statuses if s["code"].isdigit()}
    if numeric != header_values():
        problems.append(f"{TABLE} has the statuses {sorted(numeric)}, {HEADER} the values "
                        f"{sorted(header_values())}")
    for name, program, make, begin, end in TEXTS:
        path = ROOT / name
        lines = path.read_text().splitlines()
        made = made_text(lines, make, statuses, program, begin, end)
        if made is None:
            problems.append(f"{name}: no line {begin!r}" + (f" and {end!r} after it" if end else ""))
        elif made != lines:
            if a.write:
                path.write_text("\n".join(made) + "\n")
                print(f"exit-statuses.py: wrote {name}")
            else:
                diff = difflib.unified_diff(lines, made, name, f"{name} from {TABLE}", lineterm="")
                problems.append("\n".join(diff))
    for problem in problems:
        print(problem)
    if problems and not a.write:
        print(f"exit-statuses.py: the texts differ from {TABLE}; "
              "scripts/exit-statuses.py --write makes them anew")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
