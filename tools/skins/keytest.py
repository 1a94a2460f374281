"""The key test dialog's push button ("img_button.png": normal, hover, pressed, disabled
side by side, 130 x 30 each). The media keys of its picture use the key picker's icons."""
from pngdraw import strip

BUTTON_W, BUTTON_H = 130, 30
BUTTON_FILLS = [(0x3F, 0x44, 0x40), (0x55, 0x5B, 0x56), (0x21, 0xA9, 0x39), (0xA0, 0xA0, 0xA0)]


def button_cell(canvas, index):
    canvas.round_rect(0, 0, BUTTON_W, BUTTON_H, 6, BUTTON_FILLS[index])


def button():
    return strip(4, BUTTON_W, BUTTON_H, button_cell)


IMAGES = {
    "img_button.png": button,
}
