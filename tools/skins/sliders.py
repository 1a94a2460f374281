"""Skin images of the number box: the up and down step buttons, 4 cells each (normal,
hover, pressed, disabled), a small triangle on a rounded face; and the thumb beside the
colour field's saturation strip, a triangle pointing at the strip, 4 cells."""
from pngdraw import Canvas, strip

CELL_W, CELL_H = 14, 10
FACES = [(0xE0, 0xE0, 0xE0), (0xF2, 0xF2, 0xF2), (0xC8, 0xC8, 0xC8), (0xE8, 0xE8, 0xE8)]
ARROWS = [(0x40, 0x40, 0x40), (0x10, 0x10, 0x10), (0x10, 0x10, 0x10), (0xA0, 0xA0, 0xA0)]


def step_button(up):
    def draw():
        def cell(canvas, i):
            canvas.round_rect(0, 0, CELL_W, CELL_H, 2, FACES[i])
            points = [(7, 2), (3, 7), (11, 7)] if up else [(7, 8), (3, 3), (11, 3)]
            canvas.polygon(points, ARROWS[i])
        return strip(4, CELL_W, CELL_H, cell)
    return draw


THUMB_W, THUMB_H = 8, 12
THUMB_COLOURS = [(0x50, 0x50, 0x50), (0x20, 0x20, 0x20), (0x20, 0x20, 0x20), (0xA0, 0xA0, 0xA0)]


def palette_thumb():
    def cell(canvas, i):
        canvas.polygon([(0, THUMB_H / 2), (THUMB_W, 1), (THUMB_W, THUMB_H - 1)], THUMB_COLOURS[i])
    return strip(4, THUMB_W, THUMB_H, cell)


IMAGES = {
    "img_spin_up.png": step_button(True),
    "img_spin_down.png": step_button(False),
    "img_palette_thumb.png": palette_thumb,
}
