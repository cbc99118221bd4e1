#!/usr/bin/env python3
"""Writes the sample MIDI drivers of examples/midi.

Each driver is a pair: NAME.ADD, the description file, one line of text with a CR LF line end
as a DOS disk holds it, and NAME.ADV, the driver itself, here a made-up binary blob (a short
header naming the driver, then deterministic filler bytes). The selector lists the first line
of each ".ADD" and copies the chosen ".ADV" to "VELTRO.ADV".

Among the samples: the Tandy and PC speaker drivers (they get an advisory), one description
longer than the 39 characters the selector keeps, one that starts in lower case (it sorts after
every upper-case one), and one driver larger than the copy's 65,024-byte buffer, so its copy
takes two chunks.

Run from anywhere: python3 scripts/make-midi-samples.py [DIRECTORY]   (default: examples/midi)
"""

import pathlib
import random
import sys

# Base name, description, driver size in bytes. The names do not follow the descriptions'
# order, so the list order and the directory order differ.
DRIVERS = [
    ("ORBFM2", "Orbitone FM-2 Synthesizer", 2816),
    ("WAVDECK", "Halcyon WaveDeck 32 Wavetable with Daughterboard", 3904),
    ("KESTMPU", "Kestrel MusicPort (MPU Mode)", 1460),
    ("LUMLA1", "Lumen Audio LA-1 Stereo", 2210),
    ("BWAVE16", "Brightwave 16 (FM Mode)", 2688),
    ("CORVID2", "Corvid Sound Engine II", 3075),
    ("MERTONE", "Meridian Tone Card", 940),
    ("QUARTZGS", "Quartzline GS-Compatible Module", 1788),
    ("PELDAC", "Pelican Parallel Port DAC", 612),
    ("STELLAR8", "Stellar Synth 8-Operator", 3333),
    ("NWMIDI", "Northwind MIDI Interface, Port 330h", 1024),
    ("VIREO", "Vireo Sample Player", 1536),
    ("AMBER300", "Ambergrove AG-300", 2048),
    ("ONYX4", "Onyx Wavetable 4 MB (large patch set)", 70000),
    ("TESSERA", "Tessera Music Card", 1200),
    ("DRIFTFM", "Driftwood FM Junior", 800),
    ("SONORA", "Sonora Pro MIDI Out", 1344),
    ("GENMIDI", "General MIDI Device (any port)", 996),
    ("SILENT", "no music (silent driver)", 320),
    ("TANDY", "Tandy 3-Voice Sound", 1122),
    ("PCSPKR", "PC Internal Speaker", 704),
]


def driver_bytes(name, description, size):
    """A header line naming the driver, a Ctrl-Z, then filler that only the name decides."""
    header = f"VELTRO MIDI driver {name}: {description}\r\n\x1a".encode("ascii")
    filler = random.Random(name).randbytes(size - len(header))
    return header + filler


def main():
    default = pathlib.Path(__file__).resolve().parent.parent / "examples" / "midi"
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    folder.mkdir(parents=True, exist_ok=True)
    for name, description, size in DRIVERS:
        (folder / f"{name}.ADD").write_bytes(description.encode("ascii") + b"\r\n")
        (folder / f"{name}.ADV").write_bytes(driver_bytes(name, description, size))


if __name__ == "__main__":
    main()
