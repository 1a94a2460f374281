"""Skin images of the advanced-key lists: the edit and delete icons of a row or card, two
cells of one strip (a pencil, then a cross)."""
from pngdraw import strip

CELL = 24
INK = (0x7A, 0x86, 0x90)
DELETE_INK = (0xE0, 0x4B, 0x4B)


def edit_delete():
    def cell(canvas, index):
        if index == 0:
            # A pencil lying from the lower left to the upper right, with its tip.
            canvas.line(8, 16, 17, 7, 4, INK)
            canvas.polygon([(5, 19), (6, 14), (10, 18)], INK)
        else:
            canvas.line(7, 7, 17, 17, 3, DELETE_INK)
            canvas.line(17, 7, 7, 17, 3, DELETE_INK)
    return strip(2, CELL, CELL, cell)


IMAGES = {
    "icon/key_edit_del.png": edit_delete,
}
