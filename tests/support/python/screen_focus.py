"""Where the hidden cursor must rest on a screen that waits for a key, so that a screen reader
that follows the cursor reads what matters: the first character of the disk error message, of
the advisory's first line, or of the selected item on the bar. None for any other screen.
On the bar the item's text begins where it is written from, which a description with control
bytes (a backspace) does not show, so there the cursor must only be on the bar: its column is
the one the Linux build gives (the comparison checks that) and the toolkit's tests check.

    focus(screen) -> (column, row), 0-based, or None; on the bar, the first glyph's
    focus_problems(screens) -> lines that say where a hidden cursor is not at its screen's focus

The screens are text_screen.TextScreen's.
"""

from text_screen import COLUMNS as SCREEN_COLUMNS, ROWS as SCREEN_ROWS
DISK_ERROR = "A disk error has occured!"
ADVISORY_CAPTION = " Attention! "
ADVISORY_TEXT = (6, 8)  # the first line of the advisory's text: column 7, row 9 from 1
BAR = 0x0F  # white on black
BOX_SIDE = 0xBA  # the list box's double line, on each side of the bar
BLANKS = (0x00, 0x20)


def bar_columns(screen, row):
    """The columns of the bar on row, or [] when row has none."""
    cells = [screen.cell(row, c) for c in range(SCREEN_COLUMNS)]
    bar = [c for c, (_, attribute) in enumerate(cells) if attribute == BAR]
    if len(bar) < 3 or [character for character, _ in cells].count(BOX_SIDE) != 2:
        return []
    return bar


def bar_focus(screen, row):
    """The first glyph of the item on the bar of row, or None when row has no bar."""
    bar = bar_columns(screen, row)
    if not bar:
        return None
    text = [c for c in bar if screen.cell(row, c)[0] not in BLANKS]
    return (text[0] if text else SCREEN_COLUMNS // 2, row)  # an empty item: the centre


def at_focus(screen, column, row, wanted):
    if (column, row) == wanted:
        return True
    return row == wanted[1] and column in bar_columns(screen, row)


def focus(screen):
    rows = screen.lines()
    for row, text in enumerate(rows):
        if DISK_ERROR in text:
            return text.index(DISK_ERROR), row
    if any(ADVISORY_CAPTION in text for text in rows):
        return ADVISORY_TEXT
    for row in range(SCREEN_ROWS):
        found = bar_focus(screen, row)
        if found:
            return found
    return None


def focus_problems(screens):
    """screens: (name, screen) pairs."""
    problems = []
    for name, screen in screens:
        row, column = screen.cursor
        wanted = focus(screen)
        if wanted and not screen.cursor_shown and not at_focus(screen, column, row, wanted):
            problems.append(f"{name}: the hidden cursor rests at column {column + 1}, row "
                            f"{row + 1}, not on the focus at column {wanted[0] + 1}, row "
                            f"{wanted[1] + 1}")
    return problems
