#!/usr/bin/env python3
"""The large-directory fixture of bench/directory_bench.sh, and a plain loop over it in Python.

  directory_bench.py make DIRECTORY upper|lower [PROGRAMS [DRIVERS]]
  directory_bench.py loop DIRECTORY

make: DIRECTORY gets PROGRAMS .COM programs without the digitized kit's signature (default
10,000), DRIVERS digitized sound drivers (.COM with the signature) and DRIVERS MIDI drivers (.ADD
description and .ADV driver; default 40), all named in upper or in lower case.

loop: opens every .COM and .ADD file of DIRECTORY, reads its first 52 bytes and closes it, as
bench/directory_loop.cpp does; prints the files read and the milliseconds the loop took.
"""

import os
import pathlib
import sys
import time

PLAIN_FILES = 10000
DRIVERS = 40


def sound_driver(description: str) -> bytes:
    header = b"\xEB\x32\x90KARNEF\x01\x00\x00" + description.encode().ljust(40, b"\0")
    return header + b"\xCD\x20"


def make(directory: pathlib.Path, case_name: str, programs: int, drivers: int) -> None:
    case = str.upper if case_name == "upper" else str.lower
    directory.mkdir(parents=True, exist_ok=True)
    not_a_driver = b"\xB8\x00\x4C\xCD\x21" + b"\0" * 59
    for i in range(programs):
        (directory / case(f"P{i:05d}.COM")).write_bytes(not_a_driver)
    for i in range(drivers):
        (directory / case(f"S{i:05d}.COM")).write_bytes(sound_driver(f"Sound Card {i}"))
        (directory / case(f"M{i:05d}.ADD")).write_bytes(f"MIDI Synthesizer {i}\r\n".encode())
        (directory / case(f"M{i:05d}.ADV")).write_bytes(b"driver %d" % i)


def loop(directory: pathlib.Path) -> None:
    start = time.perf_counter()
    files = 0
    for name in os.listdir(directory):
        if name.upper().endswith((".COM", ".ADD")):
            with open(directory / name, "rb") as file:
                files += len(file.read(52)) > 0
    print(f"{files} files {(time.perf_counter() - start) * 1000:.1f} ms")


def main() -> None:
    if sys.argv[1] == "make":
        programs = int(sys.argv[4]) if len(sys.argv) > 4 else PLAIN_FILES
        drivers = int(sys.argv[5]) if len(sys.argv) > 5 else DRIVERS
        make(pathlib.Path(sys.argv[2]), sys.argv[3], programs, drivers)
    else:
        loop(pathlib.Path(sys.argv[2]))


if __name__ == "__main__":
    main()
