"""The key assignment page's icons: the two reset buttons' icons (one cell each, drawn
left of the button text) and the button that opens the key-function popup."""
from pngdraw import Canvas

GREY = (90, 94, 90, 255)
ACCENT = (201, 81, 0, 255)


def _arrow_circle(canvas, cx, cy, r, colour):
    """A circular arrow: a ring open at the top right with an arrow head."""
    canvas.round_frame(cx - r, cy - r, 2 * r, 2 * r, r, 2, colour)
    canvas.rect(cx + 1, cy - r - 1, r, r - 2, (0, 0, 0, 0))
    # The ring's open end gets a head pointing clockwise.
    canvas.polygon([(cx + 1, cy - r - 3), (cx + 6, cy - r + 1), (cx + 1, cy - r + 5)], colour)


def reset_key():
    canvas = Canvas(20, 20)
    canvas.round_frame(2, 6, 12, 12, 2, 2, GREY)
    _arrow_circle(canvas, 13, 7, 5, ACCENT)
    return canvas


def reset_all():
    canvas = Canvas(20, 20)
    _arrow_circle(canvas, 10, 10, 7, GREY)
    return canvas


def open_keyboard():
    canvas = Canvas(36, 36)
    canvas.round_rect(0, 0, 36, 36, 6, (236, 236, 236, 255))
    canvas.round_frame(4, 10, 28, 17, 3, 2, GREY)
    for row in range(2):
        for col in range(4):
            canvas.rect(8 + col * 6, 14 + row * 5, 3, 2, GREY)
    canvas.rect(12, 22 - 1, 12, 2, ACCENT)
    return canvas


IMAGES = {
    "icon_btn_resetkey.png": reset_key,
    "icon_btn_reset.png": reset_all,
    "custom_openkeyboard.png": open_keyboard,
}
