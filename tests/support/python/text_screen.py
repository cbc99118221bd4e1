"""A DOS text screen as video memory holds it: cells of (character, attribute) in rows, and the
cursor. Every harness reads its screens into this one form: the screen files of the key feeder
and the screen recorder (4,000 bytes of cells, then the cursor's column, row, start and end
line), a BIOS's text buffer in QEMU, and the Linux console's cells where the VGA shows them
(from the start offset its CRT controller gives)."""

from pathlib import Path

COLUMNS = 80
ROWS = 25
SCREEN_FILE_BYTES = COLUMNS * ROWS * 2 + 4
HIDDEN_CURSOR = 0x20  # bit 5 of the start line: no cursor shown


class TextScreen:
    """rows x columns cells from cell start of data; the cursor (row, column), its shape (start
    line, end line) and whether it shows (by default: unless the start line hides it); bios: the
    BIOS data area's first 256 bytes (0x400-0x4FF) when they were read."""

    def __init__(self, data, columns=COLUMNS, rows=ROWS, start=0, cursor=(0, 0),
                 cursor_shape=(0, 0), cursor_shown=None, bios=b""):
        self.data = bytes(data)
        self.columns = columns
        self.rows = rows
        self.start = start
        self.cursor = cursor
        self.cursor_shape = cursor_shape
        if cursor_shown is None:
            cursor_shown = not cursor_shape[0] & HIDDEN_CURSOR
        self.cursor_shown = cursor_shown
        self.bios = bios

    @classmethod
    def from_screen_file(cls, data):
        """A screen file's bytes; data keeps all of them, the cursor bytes too."""
        if len(data) != SCREEN_FILE_BYTES:
            raise ValueError(f"{len(data)} bytes, not {SCREEN_FILE_BYTES}")
        column, row, start_line, end_line = data[COLUMNS * ROWS * 2:]
        return cls(data, cursor=(row, column), cursor_shape=(start_line, end_line))

    @classmethod
    def read(cls, path):
        """The screen file at path."""
        try:
            return cls.from_screen_file(Path(path).read_bytes())
        except ValueError as error:
            raise ValueError(f"{path}: {error}") from None

    def cell(self, row, column):
        """(character byte, attribute byte) at 0-based row and column."""
        offset = 2 * (self.start + row * self.columns + column)
        return self.data[offset], self.data[offset + 1]

    def row_text(self, row):
        """The characters of a 0-based row, decoded as code page 437."""
        first = 2 * (self.start + row * self.columns)
        return bytes(self.data[first:first + 2 * self.columns:2]).decode("cp437")

    def lines(self):
        return [self.row_text(row) for row in range(self.rows)]

    def text(self):
        """The whole screen as rows joined by newlines, trailing blanks removed."""
        return "\n".join(line.rstrip() for line in self.lines())

    def __str__(self):
        return self.text()
