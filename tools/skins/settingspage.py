"""Pictures of the main window's settings and about page: the keyboard model's picture
(a 60 % keyboard seen from above) and the about column's logo."""
from pngdraw import Canvas

BODY = (0x2B, 0x2E, 0x2C)
FRAME = (0x55, 0x5A, 0x57)
KEY = (0xD8, 0xDA, 0xD9)
ACCENT_KEY = (0x51, 0x80, 0xCA)
MARK = (0x51, 0x80, 0xCA)
MARK_LIGHT = (0xEB, 0xEB, 0xEB)

UNIT = 24
GAP = 3
# Key widths in quarter units, row by row (a 60 % layout).
ROWS = [
    [4] * 13 + [8],
    [6] + [4] * 12 + [6],
    [7] + [4] * 11 + [9],
    [9] + [4] * 10 + [11],
    [5, 5, 5, 25, 5, 5, 5, 5],
]


def keyboard():
    width = 15 * UNIT + 2 * 12
    height = len(ROWS) * UNIT + 2 * 12
    canvas = Canvas(width, height)
    canvas.round_rect(0, 0, width, height, 10, FRAME)
    canvas.round_rect(3, 3, width - 6, height - 6, 8, BODY)
    for row, keys in enumerate(ROWS):
        x = 12.0
        y = 12 + row * UNIT
        for index, quarters in enumerate(keys):
            w = quarters * UNIT / 4
            colour = ACCENT_KEY if (row, index) in ((0, 0), (2, len(keys) - 1)) else KEY
            canvas.round_rect(int(x) + GAP // 2, y + GAP // 2, int(w) - GAP, UNIT - GAP, 3, colour)
            x += w
    return canvas


def about_logo():
    # A key cap seen from the side over a travel line: the program's mark.
    canvas = Canvas(120, 120)
    canvas.circle(60, 60, 58, MARK)
    canvas.circle(60, 60, 52, BODY)
    canvas.round_rect(32, 30, 56, 40, 8, MARK_LIGHT)
    canvas.round_rect(38, 34, 44, 28, 6, KEY)
    canvas.line(30, 86, 90, 86, 4, MARK)
    canvas.polygon([(60, 74), (52, 82), (68, 82)], MARK_LIGHT)
    return canvas


IMAGES = {
    "keyboard/Tolvek.png": keyboard,
    "logo/about_logo.png": about_logo,
}
