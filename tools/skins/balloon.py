"""Skin images of the balloon message window and the key tip: the nine-grid background
(corners of 6 pixels) and the three arrows that point from a balloon to its anchor."""
from pngdraw import Canvas

FILL = (0x2B, 0x2D, 0x31)
FRAME = (0x5C, 0x60, 0x66)


def background():
    canvas = Canvas(24, 24)
    canvas.round_rect(0, 0, 24, 24, 5, FRAME)
    canvas.round_rect(1, 1, 22, 22, 4, FILL)
    return canvas


def arrow(points, width, height):
    def draw():
        canvas = Canvas(width, height)
        canvas.polygon(points, FILL)
        return canvas
    return draw


IMAGES = {
    "img_tip_bk.png": background,
    "img_tip_arrow_left.png": arrow([(0, 7), (8, 0), (8, 14)], 8, 14),
    "img_tip_arrow_right.png": arrow([(8, 7), (0, 0), (0, 14)], 8, 14),
    "img_tip_arrow_top.png": arrow([(7, 0), (0, 8), (14, 8)], 14, 8),
}
