"""The text field's skin "img_edit.png": normal, hover, editing and disabled side by side,
drawn by MEdit as a nine-grid with 4-pixel corners."""
from pngdraw import Canvas

CELL_W, CELL_H = 40, 30

# (fill, frame) of each state.
STATES = [
    ((236, 236, 236), (150, 150, 150)),
    ((244, 244, 244), (100, 100, 100)),
    ((255, 255, 255), (201, 81, 0)),
    ((214, 214, 214), (180, 180, 180)),
]


def edit_field():
    canvas = Canvas(CELL_W * 4, CELL_H)
    for i, (fill, frame) in enumerate(STATES):
        x = i * CELL_W
        canvas.round_rect(x, 0, CELL_W, CELL_H, 4, frame)
        canvas.round_rect(x + 1, 1, CELL_W - 2, CELL_H - 2, 3, fill)
    return canvas


IMAGES = {
    "img_edit.png": edit_field,
}
