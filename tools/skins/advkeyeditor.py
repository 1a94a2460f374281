"""The advanced-key editor's round help button ("?"), four cells: normal, hover, pressed,
disabled. Its hold-time reset button uses the performance page's "img_btn_reset.png"."""
import math

import pngdraw

CELL = 24
FACES = [(90, 96, 104), (120, 128, 138), (70, 74, 80), (60, 62, 66)]
INK = [(235, 238, 242), (255, 255, 255), (210, 214, 220), (130, 132, 136)]


def question_cell(canvas, i):
    canvas.circle(12, 12, 11, FACES[i])
    ink = INK[i]
    # The hook of the question mark: a thick arc over the top, then the stem and the dot.
    for step in range(0, 181, 6):
        angle = math.radians(200 - step * 1.1)
        x = 12 + 4.5 * math.cos(angle)
        y = 9 - 4.5 * math.sin(angle)
        canvas.circle(x, y, 1.4, ink)
    canvas.rect(11, 12, 2, 4, ink)
    canvas.circle(12, 18.5, 1.4, ink)


def tips():
    return pngdraw.strip(4, CELL, CELL, question_cell)


IMAGES = {
    "img_btn_tips.png": tips,
}
