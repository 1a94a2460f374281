"""Images of the device widgets: the check box of a DPI stage (eight 20 x 20 cells:
normal, hover, pressed, disabled unchecked, then the same checked) and the battery
gauge's outline, its fill and the charging icon."""
from pngdraw import Canvas, strip

ACCENT = (0x51, 0x80, 0xCA)
BOX = [(0xB4, 0xB4, 0xB4), (0xE6, 0xE6, 0xE6), (0x8C, 0x8C, 0x8C), (0x60, 0x60, 0x60)]
WHITE = (0xFF, 0xFF, 0xFF)
DARK = (0x1D, 0x17, 0x0F)

BATTERY_W, BATTERY_H = 44, 22
GREEN = (0x3C, 0xC8, 0x5A)


def checkbox_cell(canvas, index):
    look = index % 4
    checked = index >= 4
    canvas.round_rect(2, 2, 16, 16, 3, BOX[look])
    if checked:
        canvas.round_rect(3, 3, 14, 14, 2, ACCENT if look != 3 else BOX[3])
        canvas.line(6, 10, 9, 13, 2, WHITE)
        canvas.line(9, 13, 14, 7, 2, WHITE)
    else:
        canvas.round_rect(3, 3, 14, 14, 2, DARK)


def checkbox():
    return strip(8, 20, 20, checkbox_cell)


def battery_outline():
    canvas = Canvas(BATTERY_W, BATTERY_H)
    canvas.round_frame(0, 0, BATTERY_W - 4, BATTERY_H, 4, 2, WHITE)
    canvas.rect(BATTERY_W - 4, 7, 3, BATTERY_H - 14, WHITE)
    return canvas


def battery_fill():
    # As wide as the outline's body; the gauge draws its left part for the level.
    canvas = Canvas(BATTERY_W - 4, BATTERY_H)
    canvas.rect(3, 3, BATTERY_W - 10, BATTERY_H - 6, GREEN)
    return canvas


def battery_charging():
    canvas = Canvas(12, 18)
    canvas.polygon([(7, 0), (1, 10), (6, 10), (4, 18), (11, 7), (6, 7)], (0xFF, 0xD2, 0x3C))
    return canvas


IMAGES = {
    "btn_checkbox.png": checkbox,
    "img_battery.png": battery_outline,
    "img_battery_fill.png": battery_fill,
    "img_battery_charging.png": battery_charging,
}
