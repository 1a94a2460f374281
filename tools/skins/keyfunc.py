"""Images of the key-function pickers: the group arrow strip of the grouped key picker
(three 16 x 16 cells: down for an open group, right, up for a closed group) and the
20 x 20 icons of its special keys, each a simple shape of its own."""
from pngdraw import Canvas, strip

LIGHT = (0xE6, 0xE6, 0xE6)
GREY = (0x80, 0x80, 0x80)
WHITE = (0xFF, 0xFF, 0xFF)
ACCENT = (0x51, 0x80, 0xCA)
GREEN = (0x33, 0xD3, 0x74)
ORANGE = (0xFF, 0x9F, 0x36)
RED = (0xE0, 0x4A, 0x4A)

ARROWS = [
    [(3, 5), (13, 5), (8, 11)],    # down
    [(5, 3), (11, 8), (5, 13)],    # right
    [(3, 11), (13, 11), (8, 5)],   # up
]


def arrow_cell(canvas, index):
    canvas.polygon(ARROWS[index], LIGHT)


def arrows():
    return strip(3, 16, 16, arrow_cell)


def icon(draw):
    def make():
        canvas = Canvas(20, 20)
        draw(canvas)
        return canvas
    return make


def pc(c):
    c.round_frame(2, 3, 16, 11, 2, 2, ACCENT)
    c.rect(7, 15, 6, 2, ACCENT)


def calculator(c):
    c.round_frame(4, 1, 12, 18, 2, 2, GREY)
    c.rect(7, 4, 6, 3, GREY)
    for x in (7, 11):
        for y in (10, 14):
            c.rect(x, y, 2, 2, GREY)


def email(c):
    c.round_frame(2, 4, 16, 12, 1, 2, ACCENT)
    c.line(3, 5, 10, 11, 2, ACCENT)
    c.line(10, 11, 17, 5, 2, ACCENT)


def multimedia(c):
    c.circle(10, 10, 8, ORANGE)
    c.polygon([(8, 6), (14, 10), (8, 14)], (0x20, 0x20, 0x20))


def play_pause(c):
    c.polygon([(2, 4), (9, 10), (2, 16)], GREEN)
    c.rect(12, 4, 2, 12, GREEN)
    c.rect(16, 4, 2, 12, GREEN)


def stop(c):
    c.rect(4, 4, 12, 12, RED)


def previous(c):
    c.rect(3, 4, 2, 12, GREY)
    c.polygon([(16, 4), (6, 10), (16, 16)], GREY)


def next_track(c):
    c.polygon([(4, 4), (14, 10), (4, 16)], GREY)
    c.rect(15, 4, 2, 12, GREY)


def speaker(c):
    c.rect(2, 7, 4, 6, GREY)
    c.polygon([(5, 7), (10, 3), (10, 17), (5, 13)], GREY)


def volume_up(c):
    speaker(c)
    c.rect(12, 9, 7, 2, GREEN)
    c.rect(14, 6, 2, 8, GREEN)


def volume_down(c):
    speaker(c)
    c.rect(12, 9, 7, 2, ORANGE)


def volume_mute(c):
    speaker(c)
    c.line(12, 6, 18, 14, 2, RED)
    c.line(18, 6, 12, 14, 2, RED)


def home(c):
    c.polygon([(10, 2), (19, 10), (1, 10)], ACCENT)
    c.rect(4, 10, 12, 8, ACCENT)


def refresh(c):
    c.round_frame(3, 3, 14, 14, 7, 2, GREEN)
    c.polygon([(12, 1), (18, 4), (12, 8)], GREEN)


def web_stop(c):
    c.circle(10, 10, 8, RED)
    c.rect(6, 9, 8, 2, WHITE)


def backward(c):
    c.polygon([(2, 10), (10, 3), (10, 17)], ACCENT)
    c.rect(10, 8, 8, 4, ACCENT)


def forward(c):
    c.polygon([(18, 10), (10, 3), (10, 17)], ACCENT)
    c.rect(2, 8, 8, 4, ACCENT)


def favorites(c):
    c.polygon([(10, 1), (13, 7), (19, 8), (14, 12), (16, 19), (10, 15), (4, 19), (6, 12), (1, 8), (7, 7)], ORANGE)


def search(c):
    c.round_frame(2, 2, 11, 11, 5, 2, GREY)
    c.line(11, 11, 17, 17, 3, GREY)


IMAGES = {
    "img_keyfunc_arrow.png": arrows,
    "icon/icon_pc.png": icon(pc),
    "icon/icon_cal.png": icon(calculator),
    "icon/icon_email.png": icon(email),
    "icon/icon_multimedia.png": icon(multimedia),
    "icon/icon_playpause.png": icon(play_pause),
    "icon/icon_stop.png": icon(stop),
    "icon/icon_pre.png": icon(previous),
    "icon/icon_next.png": icon(next_track),
    "icon/icon_vol_up.png": icon(volume_up),
    "icon/icon_vol_down.png": icon(volume_down),
    "icon/icon_vol_mute.png": icon(volume_mute),
    "icon/icon_home.png": icon(home),
    "icon/icon_web_refresh.png": icon(refresh),
    "icon/icon_web_stop.png": icon(web_stop),
    "icon/icon_web_backward.png": icon(backward),
    "icon/icon_web_foreward.png": icon(forward),
    "icon/icon_favorites.png": icon(favorites),
    "icon/icon_web_search.png": icon(search),
}
