#!/usr/bin/env python3
"""The install chain in DOSBox, as the demo disk runs it: a batch file runs the selector (under
the key feeder), then transfers to the batch file that the selector wrote. After a choice that
batch file runs the kit's loader VELTRO (the sample disk's stand-in) or the chosen
sample driver, then the next part of the chain (a batch file of the test that records that it
ran); after ESC it holds only CLS and nothing else runs. A resident logger records the name and
the command tail of every program that runs, so a program whose output goes to NUL is still
seen to run, and how it was started."""

import os
import sys
from dataclasses import dataclass
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
import dosbox_case  # noqa: E402
from dosbox_case import DosboxCase, dos_program, examples, tool  # noqa: E402

DOWN, ENTER, ESCAPE = "336", "13", "27"
EXEC_LOG = "EXECS.LOG"


@dataclass(frozen=True)
class Chain:
    """A selector's place in the chain: its program and example drivers, the batch file it
    writes, the part of the chain that batch file goes on to, and the programs it may run."""
    program: str
    example_kind: str
    selector_batch: str
    next_part: str
    tools: tuple = ()


MIDI = Chain("SELMIDI.COM", "midi", "MIDISEL", "PART3", tools=("VELTRO.COM",))


def chain_tool(name):
    """VELTRO.COM is the sample disk's loader stand-in (target dos_loader_stub); the others are
    the harness's tools."""
    if name == "VELTRO.COM":
        return Path(os.environ.get("DOS_LOADER_STUB", ""))
    return tool(name)
SOUND = Chain("SELSOUND.COM", "sound", "SOUNDSEL", "PART2")


def first_batch(selector_batch):
    """Starts the logger, runs the feeder (which runs the selector), then goes on with the
    selector's batch file. Without CALL, DOS does not come back: nothing may follow it."""
    return (f"@ECHO OFF\r\nEXECLOG C:\\{EXEC_LOG}\r\n%KEYFEED%\r\n{selector_batch}\r\n")


def marking_batch(name):
    return f"@ECHO OFF\r\nECHO {name} ran>{name}.TXT\r\n"


def has_sound_signature(path):
    return path.read_bytes()[3:9] == b"KARNEF"


class InstallChainTest(DosboxCase):
    def run_chain(self, chain, keys):
        files = {path.name: path.read_bytes() for path in examples(chain.example_kind).iterdir()}
        for name in chain.tools + ("EXECLOG.COM",):
            files[name] = chain_tool(name).read_bytes()
        files[f"{chain.next_part}.BAT"] = marking_batch(chain.next_part)
        batch = self.scratch / "CHAIN.BAT"
        batch.write_text(first_batch(chain.selector_batch))
        fixture = self.fixture(files)
        result = self.run_dos(dos_program(chain.program), fixture, keys, batch=batch)
        self.assertEqual((result.ranout, result.aborted), (False, False))
        return result, result.out / "c"

    def assert_ran(self, c, chain, *after_selector):
        """The feeder ran the selector, then the selector's batch file ran after_selector."""
        self.assertEqual([name for name, _ in self.programs_logged(c / EXEC_LOG)],
                         ["KEYFEED.COM", chain.program, *after_selector])

    def assert_escape_left_only_cls(self, c, chain):
        self.assertEqual((c / f"{chain.selector_batch}.BAT").read_bytes(), b"CLS\r\n")
        self.assert_ran(c, chain)
        self.assertFalse((c / f"{chain.next_part}.TXT").exists())

    def test_midi_choice_runs_the_loader_then_part_3(self):
        result, c = self.run_chain(MIDI, ENTER)
        self.assertEqual(result.status, 0)
        self.assertEqual((c / "MIDISEL.BAT").read_bytes(), b"VELTRO 64>NUL\r\nPART3\r\n")
        self.assert_ran(c, MIDI, "VELTRO.COM")
        self.assertEqual(self.programs_logged(c / EXEC_LOG)[-1], ("VELTRO.COM", "64"))
        self.assertEqual((c / "PART3.TXT").read_bytes(), b"PART3 ran\r\n")

    def test_midi_escape_leaves_only_cls(self):
        result, c = self.run_chain(MIDI, ESCAPE)
        self.assertEqual(result.status, 0)
        self.assert_escape_left_only_cls(c, MIDI)

    def test_sound_choice_runs_the_driver_then_part_2(self):
        result, c = self.run_chain(SOUND, f"{DOWN} {ENTER}")
        self.assertEqual(result.status, 0)
        first_line, part2, rest = (c / "SOUNDSEL.BAT").read_bytes().split(b"\r\n")
        self.assertEqual((part2, rest), (b"PART2", b""))
        driver = first_line.removesuffix(b">NUL").decode("ascii")
        self.assertTrue(first_line.endswith(b">NUL") and has_sound_signature(c / driver),
                        f"the batch file's first line: {first_line!r}")
        self.assert_ran(c, SOUND, driver)
        self.assertEqual((c / "PART2.TXT").read_bytes(), b"PART2 ran\r\n")

    def test_sound_escape_leaves_only_cls(self):
        _, c = self.run_chain(SOUND, ESCAPE)
        self.assert_escape_left_only_cls(c, SOUND)


if __name__ == "__main__":
    sys.exit(dosbox_case.main())
