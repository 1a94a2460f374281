"""The macro page's step-editor buttons: move up, move down, delete and clear, each a
strip of four cells (normal, hover, pressed, disabled) with a white symbol on a round
square."""
from pngdraw import strip

CELL = 28

# Fill of each state: normal, hover, pressed, disabled.
FILLS = [(86, 90, 92), (201, 81, 0), (160, 64, 0), (60, 62, 64)]
SYMBOL = [(255, 255, 255), (255, 255, 255), (255, 255, 255), (130, 130, 130)]


def arrow(up):
    def draw(canvas, colour, fill):
        tip, base = (7, 18) if up else (21, 10)
        canvas.polygon([(14, tip), (7, base), (21, base)], colour)
        if up:
            canvas.rect(12, 17, 4, 5, colour)
        else:
            canvas.rect(12, 6, 4, 5, colour)
    return draw


def cross(canvas, colour, fill):
    canvas.line(9, 9, 19, 19, 2.4, colour)
    canvas.line(19, 9, 9, 19, 2.4, colour)


def bin_icon(canvas, colour, fill):
    canvas.rect(8, 8, 12, 2, colour)
    canvas.rect(12, 6, 4, 2, colour)
    canvas.rect(9, 11, 10, 11, colour)
    for x in (11, 14, 17):
        canvas.rect(x - 0.5, 12, 1, 8, fill)


def button(symbol):
    def make():
        def cell(canvas, index):
            canvas.round_rect(0, 0, CELL, CELL, 5, FILLS[index])
            symbol(canvas, SYMBOL[index], FILLS[index])
        return strip(4, CELL, CELL, cell)
    return make


IMAGES = {
    "btn_record_up.png": button(arrow(True)),
    "btn_record_down.png": button(arrow(False)),
    "btn_record_del.png": button(cross),
    "btn_record_clear.png": button(bin_icon),
}
