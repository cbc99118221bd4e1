#!/usr/bin/env python3
"""The DOS programs' exit statuses after real failures: a floppy that fills up during the driver
copy. The other statuses (a driver that cannot be copied, a batch file that cannot be created)
are compared with the Linux build's in dosbox_compare."""

import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
import dosbox_case  # noqa: E402
from dosbox_case import DosboxCase, dos_program  # noqa: E402

ENTER = "13"
COPY_FAILED = 4
CHOICE_BATCH = b"VELTRO 64>NUL\r\nPART3\r\n"


def driver(size):
    """Bytes whose every prefix tells where a cut copy ends."""
    return bytes((i * 7 + i // 251) & 0xFF for i in range(size))


class FullFloppyTest(DosboxCase):
    def test_a_copy_cut_short_by_a_full_floppy_says_so(self):
        # 1.44 MB hold the driver once and a good part of its copy, not all of it.
        big = driver(800000)
        fixture = self.fixture({"BIG.ADD": "Big Card\r\n", "BIG.ADV": big,
                                "MIDISEL.BAT": b"REM " * 200})
        result = self.run_dos(dos_program("SELMIDI.COM"), fixture, ENTER, floppy=True)
        copied = (result.out / "c" / "VELTRO.ADV").read_bytes()
        self.assertLess(len(copied), len(big))
        self.assertEqual(copied, big[:len(copied)], "VELTRO.ADV is not the driver's beginning")
        batch = (result.out / "c" / "MIDISEL.BAT").read_bytes()
        # Creating MIDISEL.BAT anew frees the old file's clusters, so a real DOS (FreeDOS and
        # Enhanced DR-DOS, tests/qemu) writes it whole: status 4, the copy failed. DOSBox 0.74
        # gives 4 too, but answers the write to the emptied file on its full disk as complete
        # and keeps nothing, a fault of its own.
        self.assertEqual(result.status, COPY_FAILED)
        self.assertIn(batch, (CHOICE_BATCH, b""))
        self.assert_exit_file(result, COPY_FAILED)


if __name__ == "__main__":
    sys.exit(dosbox_case.main())
