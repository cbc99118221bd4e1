#!/usr/bin/env python3
"""The fixture directories that the Linux and the DOS builds are compared in: the sample
directories as they are, and small directories that put the selectors' edge cases on screen.
Every file name is a valid upper-case 8.3 name, so DOSBox shows the names as they are on the
host (it would alias others), and its search delivers them in name order, as ours does.

    fixtures.py NAME DESTINATION     builds fixture NAME in DESTINATION (made, must be new)
    fixtures.py --list               names every fixture
"""
import os
import shutil
import sys

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "examples")


def blob(size, seed):
    """Driver bytes that look like no description or batch line, the same for a given seed."""
    state = (seed * 2654435761 + 1) & 0xFFFFFFFF
    out = bytearray(size)
    for i in range(size):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        out[i] = (state >> 23) & 0xFF
    return bytes(out)


# A batch file from an earlier run, longer than any the selectors write, so a replacement that
# does not truncate shows.
OLD_BATCH = b"@ECHO OFF\r\nREM an older choice, longer than any new one\r\n"


def write(directory, name, data):
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


def latin1(text):
    """Descriptions are bytes; a str is taken as Latin-1, one byte a character."""
    return text.encode("latin-1") if isinstance(text, str) else text


def varied_descriptions(words, count):
    """(i, description) for i below count: descriptions of every length from 1 to 40 (in list
    order) made of the given words, so centring shows too."""
    words = words.split()
    for i in range(count):
        text = f"{i:02d} " + " ".join(words[(i + k) % len(words)] for k in range(8))
        yield i, text[: 1 + i % 40].rstrip() or f"{i:02d}"


def copy_examples(directory, which):
    source = os.path.join(EXAMPLES, which)
    for name in sorted(os.listdir(source)):
        path = os.path.join(source, name)
        if os.path.isfile(path) and not name.startswith("."):
            shutil.copy2(path, os.path.join(directory, name))


# The MIDI selector: NAME.ADD holds the description, NAME.ADV the driver.

def midi_driver(directory, base, description, line_end=b"\r\n", driver=True):
    description = latin1(description)
    write(directory, base + ".ADD", description + line_end)
    if driver:
        write(directory, base + ".ADV", blob(300 + 37 * len(base), len(description) + ord(base[0])))


def midi_numbered(directory, count):
    """D000 ... described "Driver 000" ...: the list shows them in that order."""
    for i in range(count):
        midi_driver(directory, f"D{i:03d}", f"Driver {i:03d}")


def midi_varied(directory, count):
    words = "Sound Card Synth Wave Table Port Mode FM MPU Stereo"
    for i, description in varied_descriptions(words, count):
        midi_driver(directory, f"V{i:02d}", description)


def midi_none(directory):
    """No description file: the empty list. A driver without its description is not listed."""
    write(directory, "LONE.ADV", blob(200, 1))
    write(directory, "README.TXT", b"Nothing to choose here.\r\n")


def midi_few(directory):
    """Three drivers and a description whose driver file is missing; an old batch file and an
    old installed driver, both longer than what replaces them."""
    midi_driver(directory, "AMBER300", "Ambergrove AG-300")
    midi_driver(directory, "KESTMPU", "Kestrel MusicPort (MPU Mode)")
    midi_driver(directory, "MISSING", "Missing Driver File", driver=False)
    midi_driver(directory, "ZEPHYR", "Zephyr Wave")
    write(directory, "MIDISEL.BAT", OLD_BATCH)
    write(directory, "VELTRO.ADV", blob(5000, 99))


def midi_no_batch(directory):
    """A directory named MIDISEL.BAT: the batch file cannot be created, whatever the keys."""
    midi_driver(directory, "ZEPHYR", "Zephyr Wave")
    os.mkdir(os.path.join(directory, "MIDISEL.BAT"))


def midi_no_install(directory):
    """A directory named VELTRO.ADV: the chosen driver cannot be copied; the batch file is."""
    midi_driver(directory, "ZEPHYR", "Zephyr Wave")
    os.mkdir(os.path.join(directory, "VELTRO.ADV"))


def midi_advisory(directory):
    """The two drivers with an advisory, between two without."""
    midi_driver(directory, "ALPHA", "Alpha Card")
    midi_driver(directory, "PCSPKR", "PC Internal Speaker")
    midi_driver(directory, "TANDY", "Tandy 3-Voice Sound")
    midi_driver(directory, "ZED", "Zed Synth")


def midi_text(directory):
    """Description files that the text stream and the console must take exactly: control bytes,
    carriage returns, Ctrl-Z, line feeds, long lines, no line end, code page 437 bytes."""
    letters = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    midi_driver(directory, "CONTROL", b"Ctl \x01\x02\x03\x04\x05\x06\x0e\x0f\x10\x1b\x7f end")
    midi_driver(directory, "BELLTAB", b"Bell\x07 Tab\x09 BS\x08 VT\x0b FF\x0c")
    midi_driver(directory, "CRINSIDE", b"Orbi\rtone\r\r")
    midi_driver(directory, "MANYCR", b"\r" * 30 + letters)
    midi_driver(directory, "CTRLZ", b"Vireo\x1aSample")
    midi_driver(directory, "CTRLZ1", b"\x1aVireo")
    midi_driver(directory, "TWOLINES", b"Short\r\nSecond line")
    midi_driver(directory, "LONG45", b"x" * 45, line_end=b"")
    midi_driver(directory, "LONG60", letters[:60])
    midi_driver(directory, "EXACT40", letters[:40])
    midi_driver(directory, "NOEND", b"Kestrel", line_end=b"")
    midi_driver(directory, "EMPTY", b"", line_end=b"")
    midi_driver(directory, "HIGH", b"\xe9tude \x80\x9a \xb0\xb1\xb2\xdb \xc9\xcd\xbb \xe0\xe1\xff")


# The digitized selector: every *.COM with "KARNEF" at offset 3 and its description at 12.

def sound_program(description, signature=b"KARNEF"):
    """A driver program: a jump over its 52-byte header, then a few bytes of code."""
    description = latin1(description)
    field = description + b"\0" * max(0, 40 - len(description))
    code = b"\xba\x40\x01\xb4\x09\xcd\x21\xb8\x00\x4c\xcd\x21ok\r\n$"
    return b"\xeb\x32\x90" + signature + b"\x01\x00\x00" + field + code


def sound_driver(directory, name, description, signature=b"KARNEF"):
    write(directory, name, sound_program(description, signature))


def sound_numbered(directory, count):
    for i in range(count):
        sound_driver(directory, f"S{i:03d}.COM", f"Sound Driver {i:03d}")


def sound_varied(directory, count):
    words = "Digital Audio Blaster Port DAC Card Stereo Mono Speaker Studio"
    for i, description in varied_descriptions(words, count):
        sound_driver(directory, f"W{i:02d}.COM", description)


def sound_none(directory):
    """No driver: the kernel with a signature (never listed), a program without one."""
    sound_driver(directory, "SOUNDRV.COM", "The sound kernel itself")
    write(directory, "HELLO.COM", b"\xb4\x09\xba\x08\x01\xcd\x21\xc3Hello$")
    write(directory, "README.TXT", b"No driver here.\r\n")


def sound_few(directory):
    """Three drivers, one with a twelve-character name, the kernel, an old batch file."""
    sound_driver(directory, "SOUNDRV.COM", "The sound kernel itself")
    sound_driver(directory, "JADETONE.COM", "Jadetone Digital Audio")
    sound_driver(directory, "DAC.COM", "Parallel Port DAC")
    sound_driver(directory, "AW16.COM", "Audiowave 16")
    write(directory, "SOUNDSEL.BAT", OLD_BATCH)


def sound_headers(directory):
    """Headers that are, and are not, a driver's: the signature's case, a short file, a
    Ctrl-Z or a carriage return in the header, files that end inside the description."""
    sound_driver(directory, "GOOD.COM", "A proper driver")
    sound_driver(directory, "LOWER.COM", "Lower-case signature", b"karnef")
    sound_driver(directory, "OTHER.COM", "Another signature", b"KARNEX")
    write(directory, "EMPTY.COM", b"")
    write(directory, "SHORT8.COM", b"\xeb\x32\x90KARNE")
    write(directory, "SHORT9.COM", b"\xeb\x32\x90KARNEF")
    write(directory, "SHORT20.COM", b"\xeb\x32\x90KARNEF\x01\x00\x00Cut sho")
    write(directory, "ZINSIG.COM", b"\xeb\x32\x90KAR\x1aNEF\x01\x00\x00Ctrl-Z in the signature")
    # The carriage return is dropped wherever it is: before offset 3 it changes nothing, inside
    # the signature it leaves "KARNEF", inside the description it pulls in the byte after it.
    write(directory, "CRJUMP.COM", b"\xeb\x0d\x90KARNEF\x01\x00\x00CR in the jump\0")
    write(directory, "CRSIG.COM", b"\xeb\x32\x90KAR\rNEF\x01\x00CR in the signature\0")
    write(directory, "ZDESC.COM", sound_program(b"Ctrl-Z ends \x1athe description"))
    write(directory, "CRDESC.COM",
          b"\xeb\x32\x90KARNEF\x01\x00\x00" + b"C\rR" + b"x" * 37 + b"!tail")


def sound_text(directory):
    """Descriptions: forty bytes without a zero, control and code page 437 bytes, an empty one,
    ones that differ only in case."""
    sound_driver(directory, "FULL40.COM", b"F" + b"ull forty bytes without a zero byte at" + b"!")
    sound_driver(directory, "CONTROL.COM", b"Ctl \x01\x02\x03\x07\x08\x09\x0a\x0b\x0c\x1b\x7f end")
    sound_driver(directory, "HIGH.COM", b"\xe9tude \x80\x9a \xb0\xb1\xb2\xdb \xc9\xcd\xbb \xff")
    sound_driver(directory, "BLANK.COM", b"")
    sound_driver(directory, "CASE1.COM", b"studio card")
    sound_driver(directory, "CASE2.COM", b"Studio card")
    sound_driver(directory, "SAME1.COM", b"Same description")
    sound_driver(directory, "SAME2.COM", b"Same description")
    sound_driver(directory, "ABCDEFGH.COM", b"Same descriptio")


def sound_names(directory):
    """Valid DOS names that cannot go into the batch line, beside ones that can."""
    for name in ["100%.COM", "A&B.COM", "@RUN.COM", "A^B.COM", "FINE_1.COM", "A1-B_2.COM",
                 "$#@~.COM"]:
        sound_driver(directory, name, "Driver named " + name)


FIXTURES = {
    "midi-examples": lambda d: copy_examples(d, "midi"),
    "midi-none": midi_none,
    "midi-few": midi_few,
    "midi-advisory": midi_advisory,
    "midi-no-batch": midi_no_batch,
    "midi-no-install": midi_no_install,
    "midi-14": lambda d: midi_numbered(d, 14),
    "midi-15": lambda d: midi_numbered(d, 15),
    "midi-40": lambda d: midi_varied(d, 40),
    "midi-101": lambda d: midi_numbered(d, 101),
    "midi-text": midi_text,
    "sound-examples": lambda d: copy_examples(d, "sound"),
    "sound-none": sound_none,
    "sound-few": sound_few,
    "sound-14": lambda d: sound_numbered(d, 14),
    "sound-40": lambda d: sound_varied(d, 40),
    "sound-101": lambda d: sound_numbered(d, 101),
    "sound-headers": sound_headers,
    "sound-text": sound_text,
    "sound-names": sound_names,
}


def build(name, destination):
    os.makedirs(destination)
    FIXTURES[name](destination)


def main(argv):
    if argv == ["--list"]:
        print("\n".join(FIXTURES))
        return 0
    if len(argv) != 2 or argv[0] not in FIXTURES:
        print(__doc__, file=sys.stderr)
        return 64
    build(argv[0], argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
