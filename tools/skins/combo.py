"""The combo boxes' skins: the four-state frame of MComboBox ("img_combobox.png": normal,
hover, pressed, disabled side by side, drawn as a nine-grid with margins 6, 6, 32, 6) and
the small arrow icon of MComboBox2 ("combobox_device_dropdown2.png", one cell)."""
from pngdraw import Canvas

CELL_W, CELL_H = 48, 30

# (fill, frame, arrow) of each state.
STATES = [
    ((42, 42, 42), (90, 90, 90), (200, 200, 200)),
    ((52, 52, 52), (140, 140, 140), (240, 240, 240)),
    ((30, 30, 30), (201, 81, 0), (240, 240, 240)),
    ((48, 48, 48), (70, 70, 70), (110, 110, 110)),
]


def _arrow(canvas, cx, cy, colour):
    """A downward chevron centred on (cx, cy)."""
    canvas.line(cx - 4, cy - 2, cx, cy + 2, 1.6, colour)
    canvas.line(cx, cy + 2, cx + 4, cy - 2, 1.6, colour)


def combobox():
    canvas = Canvas(CELL_W * 4, CELL_H)
    for i, (fill, frame, arrow) in enumerate(STATES):
        x = i * CELL_W
        canvas.round_rect(x, 0, CELL_W, CELL_H, 5, frame)
        canvas.round_rect(x + 1, 1, CELL_W - 2, CELL_H - 2, 4, fill)
        _arrow(canvas, x + CELL_W - 16, CELL_H / 2, arrow)
    return canvas


def dropdown_icon():
    canvas = Canvas(12, 8)
    canvas.polygon([(1, 1), (11, 1), (6, 7)], (200, 200, 200))
    return canvas


IMAGES = {
    "img_combobox.png": combobox,
    "combobox_device_dropdown2.png": dropdown_icon,
}
