#!/usr/bin/env python3
"""Writes the sample digitized driver programs of examples/sound.

Each sample is a tiny real DOS .COM program. A driver starts with a short jump over its header:

  offset  0  EB 32      jmp short 0x34 (offset 52, the code)
          2  90         nop
          3  "KARNEF"   the kit's signature
          9  01 00 00   version bytes (not read by the selector)
         12  40 bytes   the description, zero-padded
         52  BA lo hi   mov dx, message      (a .COM loads at 0x100)
         55  B4 09      mov ah, 09h
         57  CD 21      int 21h              (print the '$'-terminated message)
         59  B8 00 4C   mov ax, 4C00h
         62  CD 21      int 21h              (exit with status 0)
         64  message, ending in '$'

The samples also hold programs that are not drivers: one without a header, one shorter than
the signature, one with the signature in lower case, and the kit's own SOUNDRV.COM, which
carries the signature but is never listed.

Run from anywhere: python3 scripts/make-sound-samples.py [DIRECTORY]   (default: examples/sound)
"""

import pathlib
import sys

LOAD_ADDRESS = 0x100
CODE_OFFSET = 52
DESCRIPTION_OFFSET = 12
DESCRIPTION_SIZE = 40

# File name, description. The names do not follow the descriptions' order, so the list order
# and the directory order differ.
DRIVERS = [
    ("AW16.COM", "Aurora Wave 16 Stereo Card"),
    ("PCM8.COM", "Basilisk PCM-8 Sound Card"),
    ("CDSB.COM", "Cobalt Digital Sound Board"),
    ("DAC220.COM", "Dragonfly Mono DAC, Port 220h"),
    ("SM8.COM", "Ember Labs Sample Master 8"),
    ("VOICE2.COM", "Fennel Voice Card II"),
    ("LPT1DAC.COM", "Generic Parallel Port DAC on LPT1"),
    ("LPT2DAC.COM", "Generic Parallel Port DAC on LPT2"),
    ("SSPRO.COM", "Harbor SoundStage Pro"),
    ("STDIGI.COM", "Isolde Stereo Digitizer"),
    ("JADETONE.COM", "Jade Tone 8-bit DMA Card"),
    ("APORT12.COM", "Kestrel AudioPort 12"),
    ("DVA.COM", "Lumen Digital Voice Adapter"),
    ("WAVE16.COM", "Moraine Wavecard 16"),
    ("ENGINE5.COM", "Nebula Sound Engine, IRQ 5"),
    ("PLAYER.COM", "Opal Sample Player"),
    ("SPEAKER.COM", "PC Internal Speaker (1-bit PWM)"),
    ("DAC2000.COM", "Quartz Stereo DAC 2000"),
    ("STUDIO16.COM", "Zephyr 16-bit Studio Digitizer, DSP rev2"),  # all 40 characters
]


def print_and_exit(message_address: int) -> bytes:
    return bytes([
        0xBA, message_address & 0xFF, message_address >> 8,  # mov dx, message
        0xB4, 0x09,                                          # mov ah, 09h
        0xCD, 0x21,                                          # int 21h
        0xB8, 0x00, 0x4C,                                    # mov ax, 4C00h
        0xCD, 0x21,                                          # int 21h
    ])


def message(text: str) -> bytes:
    assert "$" not in text
    return text.encode("ascii") + b"\r\n$"


def driver_program(signature: bytes, description: str, greeting: str) -> bytes:
    text = description.encode("ascii")
    assert len(text) <= DESCRIPTION_SIZE, description
    header = bytes([0xEB, CODE_OFFSET - 2, 0x90]) + signature + bytes([0x01, 0x00, 0x00])
    header += text.ljust(DESCRIPTION_SIZE, b"\0")
    assert len(header) == CODE_OFFSET
    code = print_and_exit(LOAD_ADDRESS + CODE_OFFSET + 12)
    program = header + code + message(greeting)
    # The selector reads the header in text mode: no CR or Ctrl-Z may stand in it.
    assert b"\r" not in program[:CODE_OFFSET] and b"\x1a" not in program[:CODE_OFFSET]
    return program


def plain_program(greeting: str) -> bytes:
    return print_and_exit(LOAD_ADDRESS + 12) + message(greeting)


def samples() -> dict:
    files = {}
    for name, description in DRIVERS:
        files[name] = driver_program(b"KARNEF", description, description + " driver ready.")
    files["SOUNDRV.COM"] = driver_program(b"KARNEF", "KARNEF Resident Sound Kernel",
                                          "KARNEF sound kernel loaded.")
    files["LOWSIG.COM"] = driver_program(b"karnef", "Lower-case Signature (not a driver)",
                                         "Not a KARNEF driver.")
    files["HELLO.COM"] = plain_program("Hello from a plain DOS program.")
    files["RET.COM"] = bytes([0xC3])  # ret: ends a .COM program through the PSP's int 20h
    return files


def main() -> None:
    default = pathlib.Path(__file__).resolve().parent.parent / "examples" / "sound"
    directory = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    directory.mkdir(parents=True, exist_ok=True)
    for name, content in samples().items():
        (directory / name).write_bytes(content)


if __name__ == "__main__":
    main()
