#!/usr/bin/env python3
"""The DOS programs on an older processor, which OLDCPU imitates through FLAGS bits 12-15 as
an 8086 and a 286 have them: both refuse at once with "This program needs a 386 or later" and
status 1, before anything is drawn, read or written; with the 386's own flags they run."""

import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
import dosbox_case  # noqa: E402
from dosbox_case import DosboxCase, dos_program, examples, put_text, tool  # noqa: E402

ESCAPE = "27"
PROGRAMS = {"SELMIDI": "midi", "SELSOUND": "sound"}


def files_of(directory):
    return {path.name: path.read_bytes() for path in sorted(directory.iterdir()) if path.is_file()}


class OlderProcessorTest(DosboxCase):
    def run_as(self, model, name):
        program = dos_program(f"{name}.COM")
        fixture = examples(PROGRAMS[name])
        return self.run_dos(tool("OLDCPU.COM"), fixture, ESCAPE, tail=f" {model} D:\\{name}.COM",
                            tools=[program]), fixture

    def test_an_8086_and_a_286_get_the_refusal_and_a_386_runs(self):
        refusal = {}
        put_text(refusal, 0, 0, "This program needs a 386 or later", 0x07)
        for name in PROGRAMS:
            plain = self.run_dos(dos_program(f"{name}.COM"), examples(PROGRAMS[name]), ESCAPE,
                                 out_name="plain")
            self.assert_exit_file(plain, 0)
            for model in ("86", "286"):
                with self.subTest(program=name, model=model):
                    result, fixture = self.run_as(model, name)
                    self.assert_exit_file(result, 1)
                    screens = result.screens()
                    self.assertEqual(len(screens), 1, "no key was waited for")
                    self.assert_screen(screens[0], refusal, f"{name} on a {model}")
                    self.assertEqual(screens[0].cursor, (1, 0), "the cursor below the line")
                    self.assertEqual(files_of(result.out / "c"), files_of(fixture),
                                     "nothing written")
            with self.subTest(program=name, model="386"):
                result, _ = self.run_as("386", name)
                self.assert_exit_file(result, 0)
                self.assertEqual([s.data for s in result.screens()],
                                 [s.data for s in plain.screens()], "the run as without the tool")
                self.assertEqual(files_of(result.out / "c"), files_of(plain.out / "c"))


if __name__ == "__main__":
    sys.exit(dosbox_case.main())
