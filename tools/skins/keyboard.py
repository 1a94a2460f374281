"""Skin images of the keyboard picture: the badge strip of the advanced keys (six cells,
DKS, MT, TGL, RS, SOCD, OKS, each a rounded tag in its own colour with a small mark), the
hover frame of a key, the key icon and the picture's background (stretched over the
control)."""
from pngdraw import Canvas, strip

BADGE_W = 16
BADGE_H = 10
# One colour per advanced-key kind, in strip order.
BADGE_COLOURS = [
    (0x0A, 0xBD, 0xE3),  # DKS
    (0xF3, 0x9C, 0x12),  # MT
    (0x2E, 0xCC, 0x71),  # TGL
    (0xE7, 0x4C, 0x3C),  # RS
    (0x9B, 0x59, 0xB6),  # SOCD
    (0xF1, 0xC4, 0x0F),  # OKS
]


def badges():
    def cell(canvas, index):
        canvas.round_rect(1, 1, BADGE_W - 2, BADGE_H - 2, 3, BADGE_COLOURS[index])
        canvas.circle(BADGE_W / 2, BADGE_H / 2, 2, (0xFF, 0xFF, 0xFF))
    return strip(len(BADGE_COLOURS), BADGE_W, BADGE_H, cell)


def hover():
    canvas = Canvas(24, 24)
    canvas.round_frame(0, 0, 24, 24, 6, 2, (0xFF, 0xFF, 0xFF))
    return canvas


def key_icon():
    canvas = Canvas(14, 14)
    canvas.circle(7, 7, 6, (0xD0, 0xD0, 0xD0))
    canvas.circle(7, 7, 3, (0x3C, 0x3C, 0x3C))
    return canvas


def background():
    # Large enough that stretching it over the picture keeps the frame narrow.
    canvas = Canvas(240, 90)
    canvas.round_rect(0, 0, 240, 90, 8, (0x2E, 0x2E, 0x30))
    canvas.round_rect(2, 2, 236, 86, 6, (0x3C, 0x3C, 0x3C))
    return canvas


IMAGES = {
    "img_key_dks.png": badges,
    "img_key_hover.png": hover,
    "icon/img_key3.png": key_icon,
    "keyboard/kb_bkg.png": background,
}
