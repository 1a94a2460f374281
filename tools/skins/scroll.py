"""The scroll bars' thumb skins, used by a window whose scroll image ids are 0.

"img_scroll_v.png": three columns of 4 x 72 (normal, hover, pressed), each a grey bar
with rounded ends. "img_scroll_h.png": three columns of 22 pixels by four rows of 5: row 0
is the track, rows 1 to 3 the thumb's normal, hover and pressed looks, a bar with rounded
ends; the bar draws column 0 of the row of its state."""
from pngdraw import Canvas

V_CELL_W, V_CELL_H = 4, 72
V_GREYS = [(0x89, 0x88, 0x88), (0x6F, 0x6F, 0x6F), (0x59, 0x59, 0x59)]

H_CELL_W, H_CELL_H = 22, 5
H_ROWS = [(0x60, 0x60, 0x60, 0x60), (0xFD, 0xE0, 0x00), (0xFF, 0xEC, 0x50), (0xD8, 0xBE, 0x00)]


def vertical():
    canvas = Canvas(V_CELL_W * 3, V_CELL_H)
    for column, grey in enumerate(V_GREYS):
        canvas.round_rect(column * V_CELL_W, 0, V_CELL_W, V_CELL_H, V_CELL_W / 2, grey)
    return canvas


def horizontal():
    canvas = Canvas(H_CELL_W * 3, H_CELL_H * 4)
    for row, colour in enumerate(H_ROWS):
        for column in range(3):
            canvas.round_rect(column * H_CELL_W, row * H_CELL_H, H_CELL_W, H_CELL_H, H_CELL_H / 2, colour)
    return canvas


IMAGES = {
    "img_scroll_v.png": vertical,
    "img_scroll_h.png": horizontal,
}
