#!/usr/bin/env python3
"""The DOS programs with little conventional memory: LEAVEMEM leaves them N KiB. They need a
64 KiB block to start (else "Not enough memory" and status 1, before anything is drawn, read or
written); SELMIDI's copy takes 64 KiB more for its buffer (without it VELTRO.ADV is created
empty, MIDISEL.BAT is written, and the status is 4), and the install chain stops in its part.
Machines with 1 or 2 MB of memory in all run them as usual."""

import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
import dosbox_case  # noqa: E402
import dosbox_run  # noqa: E402
from dosbox_case import DosboxCase, dos_program, examples, put_text, tool  # noqa: E402
from disk_case import DiskCase  # noqa: E402
from dosbox_run import typed_keys  # noqa: E402
from text_screen import ROWS  # noqa: E402

ENTER, ESCAPE = "13", "27"
PROGRAMS = {"SELMIDI": "midi", "SELSOUND": "sound"}
BATCH_FILES = {"SELMIDI": "MIDISEL.BAT", "SELSOUND": "SOUNDSEL.BAT"}
COPY_FAILED = 4


def files_of(directory):
    return {path.name: path.read_bytes() for path in sorted(directory.iterdir()) if path.is_file()}


class SmallMemoryTest(DosboxCase):
    def run_with_free(self, name, kib, keys, machine=dosbox_run.DEFAULT_MACHINE):
        """name run with kib KiB of memory left to it (None: all that DOS has)."""
        program = dos_program(f"{name}.COM")
        fixture = examples(PROGRAMS[name])
        if kib is None:  # the runs to compare with keep their own directory
            return self.run_dos(program, fixture, keys, out_name=f"plain-{machine.memsize}",
                                machine=machine), fixture
        return self.run_dos(tool("LEAVEMEM.COM"), fixture, keys, tail=f" {kib} D:\\{name}.COM",
                            tools=[program], machine=machine), fixture

    def test_too_little_for_the_start_gives_the_message_and_status_1_on_an_untouched_screen(self):
        expected = {}
        put_text(expected, 0, 0, "Not enough memory", 0x07)
        for name in PROGRAMS:
            for kib in (32, 63):  # both above the .COM file's size, which DOS needs to load it
                with self.subTest(program=name, kib=kib):
                    result, fixture = self.run_with_free(name, kib, ENTER)
                    self.assert_exit_file(result, 1)
                    screens = result.screens()
                    self.assertEqual(len(screens), 1, "no key was waited for")
                    self.assert_screen(screens[0], expected, f"{name} in {kib} KiB")
                    self.assertEqual(screens[0].cursor, (1, 0), "the cursor below the line")
                    self.assertEqual(files_of(result.out / "c"), files_of(fixture),
                                     "nothing written")

    def test_64_kib_run_the_menu_and_selsound_to_its_end(self):
        plain, _ = self.run_with_free("SELSOUND", None, ENTER)
        for kib in (64, 127):
            with self.subTest(kib=kib):
                result, _ = self.run_with_free("SELSOUND", kib, ENTER)
                self.assert_exit_file(result, 0)
                self.assertEqual(result.screens()[0].data, plain.screens()[0].data, "the menu")
                self.assertEqual(files_of(result.out / "c"), files_of(plain.out / "c"))

    def test_selmidi_copies_the_driver_only_with_64_kib_more(self):
        plain, fixture = self.run_with_free("SELMIDI", None, ENTER)
        self.assert_exit_file(plain, 0)
        written = files_of(plain.out / "c")
        self.assertIn(written["VELTRO.ADV"], files_of(fixture).values(), "a driver was copied")
        for kib, status in ((64, COPY_FAILED), (127, COPY_FAILED), (128, 0)):
            with self.subTest(kib=kib):
                result, _ = self.run_with_free("SELMIDI", kib, ENTER)
                self.assert_exit_file(result, status)
                files = files_of(result.out / "c")
                self.assertEqual(files["MIDISEL.BAT"], written["MIDISEL.BAT"])
                expected_copy = written["VELTRO.ADV"] if status == 0 else b""
                self.assertEqual(files["VELTRO.ADV"], expected_copy,
                                 "VELTRO.ADV is the whole driver, or empty")
                self.assertEqual(result.screens()[0].data, plain.screens()[0].data, "the menu")

    def test_machines_with_1_or_2_mb_run_both_programs(self):
        for memsize in (1, 2):
            machine = dosbox_run.Machine(memsize=memsize)
            for name in PROGRAMS:
                with self.subTest(program=name, memsize=memsize):
                    plain, _ = self.run_with_free(name, None, ENTER)
                    result, _ = self.run_with_free(name, None, ENTER, machine)
                    self.assert_exit_file(result, 0)
                    self.assertEqual([s.data for s in result.screens()],
                                     [s.data for s in plain.screens()])
                    self.assertEqual(files_of(result.out / "c"), files_of(plain.out / "c"))


class InstallInLittleMemoryTest(DiskCase):
    def test_the_install_stops_in_the_part_that_lacked_memory(self):
        # The KiB left to the shell that runs the install, which keeps some of them itself;
        # its last line; VELTRO.ADV afterwards.
        cases = [
            (63, "The install stopped in part 1.", None),
            (100, "The install stopped in part 2.", b""),
            (160, "Part 3: the install chain is complete.",
             (examples("midi") / "AMBER300.ADV").read_bytes()),
        ]
        for kib, last_line, copied in cases:
            with self.subTest(kib=kib):
                image = self.disk_copy(f"DEMO{kib}.IMG")
                command = f"D:\\LEAVEMEM {kib} Z:\\COMMAND.COM /C INSTALL\r"
                keys = " ".join([typed_keys(command), ENTER, ENTER, typed_keys("EXIT\r")])
                result = self.run_shell(image, keys, self.scratch / f"out{kib}",
                                        tools=[tool("LEAVEMEM.COM")], timeout=30)
                final = result.screens()[-1]
                lines = [final.row_text(row).rstrip() for row in range(ROWS)]
                shown = [line for line in lines if line and not line.startswith("A:\\>")]
                self.assertEqual(shown[-1], last_line, "\n".join(lines))
                if kib == 63:
                    self.assertEqual(shown[-2], "Not enough memory")
                files = self.read_image(image)
                self.assertEqual(files.get("VELTRO.ADV"), copied)


if __name__ == "__main__":
    sys.exit(dosbox_case.main())
