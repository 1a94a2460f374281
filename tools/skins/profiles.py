"""The profile list's press-area image "img_profile_more.png": two 20 x 20 cells side by
side, three dots on a clear ground, grey while the pointer is elsewhere (cell 1) and
orange while it is on the press area (cell 2)."""
from pngdraw import strip

CELL = 20
DOTS = [(0x80, 0x80, 0x80), (0xC9, 0x51, 0x00)]


def press_area():
    def cell(canvas, i):
        for x in (5, 10, 15):
            canvas.circle(x, 10, 2, DOTS[i])
    return strip(2, CELL, CELL, cell)


IMAGES = {
    "img_profile_more.png": press_area,
}
