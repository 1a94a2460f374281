"""Skin images of the lighting page: the colour wheel (hue round the circle, white at the
centre, clear outside), the four direction buttons (8 cells each: normal, hover, pressed,
disabled, then the same four chosen, with an arrow in the button's direction) and the
reset icon. The switch and the key-check buttons use the shell dialogs' images."""
import colorsys
import math

from pngdraw import Canvas, strip

WHEEL = 160


def palette():
    canvas = Canvas(WHEEL, WHEEL)
    centre = (WHEEL - 1) / 2.0
    radius = WHEEL / 2.0 - 1
    for y in range(WHEEL):
        for x in range(WHEEL):
            dx, dy = x - centre, centre - y
            distance = math.hypot(dx, dy)
            if distance > radius + 0.5:
                continue
            hue = (math.degrees(math.atan2(dy, dx)) % 360) / 360.0
            r, g, b = colorsys.hsv_to_rgb(hue, min(distance / radius, 1.0), 1.0)
            edge = min(1.0, radius + 0.5 - distance)
            canvas.blend(x, y, (int(r * 255), int(g * 255), int(b * 255)), edge)
    return canvas


DIR_W, DIR_H = 40, 30
FACES = [(0xE6, 0xE6, 0xE6), (0xF2, 0xF2, 0xF2), (0xD0, 0xD0, 0xD0), (0xEE, 0xEE, 0xEE)]
CHOSEN = [(0xC9, 0x51, 0x00), (0xE0, 0x66, 0x10), (0xA8, 0x44, 0x00), (0xD8, 0xA0, 0x80)]
ARROWS = {
    "right": [(13, 9), (13, 21), (28, 15)],
    "left": [(27, 9), (27, 21), (12, 15)],
    "top": [(12, 20), (28, 20), (20, 7)],
    "bottom": [(12, 10), (28, 10), (20, 23)],
}


def direction(name):
    def draw():
        def cell(canvas, i):
            chosen = i >= 4
            canvas.round_rect(0, 0, DIR_W, DIR_H, 6, (CHOSEN if chosen else FACES)[i % 4])
            colour = (0xFF, 0xFF, 0xFF) if chosen else ((0xA0, 0xA0, 0xA0) if i == 3 else (0x40, 0x40, 0x40))
            canvas.polygon(ARROWS[name], colour)
        return strip(8, DIR_W, DIR_H, cell)
    return draw


IMAGES = {
    "img_palette.png": palette,
    "img_direction_right.png": direction("right"),
    "img_direction_left.png": direction("left"),
    "img_direction_top.png": direction("top"),
    "img_direction_bottom.png": direction("bottom"),
}
