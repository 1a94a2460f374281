"""The text field's skins: normal, hover, editing and disabled side by side, drawn by MEdit
as a nine-grid with 4-pixel corners. "img_edit.png" is light, for dark text;
"img_edit_dark.png" keeps the dark fill (0x454545) a page gives its open edits, for light
text."""
from pngdraw import Canvas

CELL_W, CELL_H = 40, 30

# (fill, frame) of each state.
STATES = [
    ((236, 236, 236), (150, 150, 150)),
    ((244, 244, 244), (100, 100, 100)),
    ((255, 255, 255), (201, 81, 0)),
    ((214, 214, 214), (180, 180, 180)),
]

DARK_STATES = [
    ((0x45, 0x45, 0x45), (120, 120, 120)),
    ((0x45, 0x45, 0x45), (170, 170, 170)),
    ((0x45, 0x45, 0x45), (201, 81, 0)),
    ((0x3C, 0x3C, 0x3C), (90, 90, 90)),
]


def field(states):
    canvas = Canvas(CELL_W * 4, CELL_H)
    for i, (fill, frame) in enumerate(states):
        x = i * CELL_W
        canvas.round_rect(x, 0, CELL_W, CELL_H, 4, frame)
        canvas.round_rect(x + 1, 1, CELL_W - 2, CELL_H - 2, 3, fill)
    return canvas


IMAGES = {
    "img_edit.png": lambda: field(STATES),
    "img_edit_dark.png": lambda: field(DARK_STATES),
}
