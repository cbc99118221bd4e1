#!/usr/bin/env python3
"""The sample directories hold exactly the drivers their scripts write: examples/midi the
.ADD/.ADV pairs of scripts/make-midi-samples.py, examples/sound the .COM programs of
scripts/make-sound-samples.py, byte for byte, and nothing else (no output of a run, such as a
MIDISEL.BAT, left among them: the package and the demo hand these directories out)."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def contents(directory):
    """Its files by name, but for the repository's own (.gitattributes)."""
    return {path.name: path.read_bytes() for path in directory.iterdir()
            if not path.name.startswith(".")}


class SamplesTest(unittest.TestCase):
    maxDiff = None

    def test_each_sample_directory_holds_only_what_its_script_writes(self):
        for kit in ("midi", "sound"):
            with self.subTest(kit), tempfile.TemporaryDirectory() as scratch:
                subprocess.run([sys.executable, str(ROOT / "scripts" / f"make-{kit}-samples.py"),
                                scratch], check=True, timeout=60)
                written, kept = contents(Path(scratch)), contents(ROOT / "examples" / kit)
                self.assertEqual(sorted(set(kept) - set(written)), [],
                                 f"examples/{kit} holds files that are not its sample drivers")
                self.assertEqual(sorted(set(written) - set(kept)), [],
                                 f"examples/{kit} lacks sample drivers")
                differing = [name for name in written if written[name] != kept[name]]
                self.assertEqual(differing, [], "these differ from what the script writes")


if __name__ == "__main__":
    unittest.main(verbosity=2)
