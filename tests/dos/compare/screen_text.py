#!/usr/bin/env python3
"""Screen files (4,000 bytes of text screen, then cursor column, row, start and end line) shown
as text: the characters through code page 437, and optionally the attributes.

    screen_text.py [--attributes] FILE.scr...
"""
import sys

# Imported without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
from text_screen import COLUMNS, ROWS, TextScreen  # noqa: E402


# The glyphs of the control codes 1 to 31 and of 127, as the text screen shows them.
CONTROL_GLYPHS = ("\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8"
                  "\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c\u25ba"
                  "\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191"
                  "\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")
DELETE_GLYPH = "\u2302"


def glyph(byte):
    """A code page 437 byte as one printable character (control codes as their glyphs)."""
    if byte == 0:
        return " "
    if byte < 32:
        return CONTROL_GLYPHS[byte - 1]
    if byte == 127:
        return DELETE_GLYPH
    return bytes([byte]).decode("cp437")


def describe_cursor(screen):
    (row, column), (start, end) = screen.cursor, screen.cursor_shape
    return f"cursor column {column} row {row} (0-based), lines CH={start:#04x} CL={end:#04x}"


def render(screen, attributes=False):
    lines = []
    for row in range(ROWS):
        lines.append("".join(glyph(screen.cell(row, c)[0]) for c in range(COLUMNS)))
    if attributes:
        lines.append("")
        for row in range(ROWS):
            lines.append("".join(f"{screen.cell(row, c)[1]:02x}" for c in range(COLUMNS)))
    lines.append(describe_cursor(screen))
    return "\n".join(lines)


def main(argv):
    attributes = "--attributes" in argv
    for path in [a for a in argv if a != "--attributes"]:
        print(f"== {path}")
        print(render(TextScreen.read(path), attributes))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
