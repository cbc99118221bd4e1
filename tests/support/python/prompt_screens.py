"""The disk error prompt and the screen after a terminate answer, cell by cell, as the DOS
programs show them in DOSBox and on the real DOS kernels alike."""

from dosbox_case import put_text
from text_screen import COLUMNS, ROWS

DIALOG_ATTRIBUTE = 0x4F  # white on red
TERMINATED_ATTRIBUTE = 0x0F  # white on black


def dialog_cells():
    """The prompt, 0-based: a single frame at columns 14-65, rows 9-15, its three lines."""
    cells = {}
    top, bottom, left, right = 9, 15, 14, 65
    for row in range(top, bottom + 1):
        for column in range(left, right + 1):
            edge_row, edge_column = row in (top, bottom), column in (left, right)
            if edge_row and edge_column:
                character = {(top, left): 0xDA, (top, right): 0xBF,
                             (bottom, left): 0xC0, (bottom, right): 0xD9}[(row, column)]
            elif edge_row:
                character = 0xC4
            elif edge_column:
                character = 0xB3
            else:
                character = 0x20
            cells[(row, column)] = (character, DIALOG_ATTRIBUTE)
    put_text(cells, 10, 28, "A disk error has occured!", DIALOG_ATTRIBUTE)
    put_text(cells, 13, 31, "Press 'R' to retry.", DIALOG_ATTRIBUTE)
    put_text(cells, 14, 21, "Press ESC to terminate Install Program.", DIALOG_ATTRIBUTE)
    return cells


def terminated_screen():
    cells = {(row, column): (0x20, TERMINATED_ATTRIBUTE)
             for row in range(ROWS) for column in range(COLUMNS)}
    put_text(cells, 0, 0, "Installation terminated!", TERMINATED_ATTRIBUTE)
    return cells
