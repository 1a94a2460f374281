"""Images of the dynamic-keystroke stage editor: the four stage icons (the key going down,
reaching the bottom, coming up, reaching the top) and the plus of an empty action cell."""
import pngdraw

SIZE = 30
INK = (150, 160, 175)
CELL = (200, 204, 210)
PLUS = (110, 116, 124)


def arrow(canvas, pointing_down, tip_y):
    """A vertical arrow whose tip lies at tip_y."""
    head = 9 if pointing_down else -9
    canvas.polygon([(7, tip_y - head), (23, tip_y - head), (15, tip_y)], INK)
    shaft_end = tip_y - head
    tail = shaft_end - (10 if pointing_down else -10)
    canvas.rect(13, min(shaft_end, tail), 4, abs(shaft_end - tail) + 1, INK)


def key_down():
    canvas = pngdraw.Canvas(SIZE, SIZE)
    arrow(canvas, True, 25)
    return canvas


def key_bottom():
    canvas = pngdraw.Canvas(SIZE, SIZE)
    arrow(canvas, True, 21)
    canvas.rect(5, 24, 20, 3, INK)
    return canvas


def key_up():
    canvas = pngdraw.Canvas(SIZE, SIZE)
    arrow(canvas, False, 5)
    return canvas


def key_top():
    canvas = pngdraw.Canvas(SIZE, SIZE)
    canvas.rect(5, 3, 20, 3, INK)
    arrow(canvas, False, 9)
    return canvas


def add():
    canvas = pngdraw.Canvas(SIZE, SIZE)
    canvas.circle(15, 15, 14, CELL)
    canvas.rect(8, 14, 14, 2, PLUS)
    canvas.rect(14, 8, 2, 14, PLUS)
    return canvas


IMAGES = {
    "icon/dks_key_down.png": key_down,
    "icon/dks_key_bottom.png": key_bottom,
    "icon/dks_key_up.png": key_up,
    "icon/dks_key_top.png": key_top,
    "icon/dks_key_add.png": add,
}
