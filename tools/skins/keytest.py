"""The key test dialog's images: the four-state push button ("img_button.png": normal,
hover, pressed, disabled side by side, 130 x 30 each) and the 24 x 24 icons of the media
keys on its keyboard picture ("icon/icon_*.png"), drawn in the picture's key grey."""
import math

from pngdraw import Canvas, strip

BUTTON_W, BUTTON_H = 130, 30
BUTTON_FILLS = [(0x3F, 0x44, 0x40), (0x55, 0x5B, 0x56), (0x21, 0xA9, 0x39), (0xA0, 0xA0, 0xA0)]

ICON = 24
INK = (0x46, 0x46, 0x46)
WHITE = (0xFF, 0xFF, 0xFF)


def button_cell(canvas, index):
    canvas.round_rect(0, 0, BUTTON_W, BUTTON_H, 6, BUTTON_FILLS[index])


def button():
    return strip(4, BUTTON_W, BUTTON_H, button_cell)


def _arrow(canvas, pointing_left):
    if pointing_left:
        canvas.polygon([(3, 12), (11, 4), (11, 9), (21, 9), (21, 15), (11, 15), (11, 20)], INK)
    else:
        canvas.polygon([(21, 12), (13, 4), (13, 9), (3, 9), (3, 15), (13, 15), (13, 20)], INK)


def _ring(canvas, cx, cy, r, thickness, colour):
    canvas.fill_shape(lambda px, py: r - thickness <= math.hypot(px - cx, py - cy) <= r, colour,
                      (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))


def _speaker(canvas):
    canvas.polygon([(2, 9), (7, 9), (13, 3), (13, 21), (7, 15), (2, 15)], INK)


def web_backward(c):
    _arrow(c, True)


def web_forward(c):
    _arrow(c, False)


def web_refresh(c):
    # A ring open at the top right, with the arrow head at its upper end.
    c.fill_shape(lambda px, py: 6 <= math.hypot(px - 12, py - 12) <= 9 and not (px > 12 and py < 12), INK)
    c.polygon([(12, 0), (19, 4.5), (12, 9)], INK)


def web_stop(c):
    c.circle(12, 12, 10, INK)
    c.line(8, 8, 16, 16, 2.5, WHITE)
    c.line(16, 8, 8, 16, 2.5, WHITE)


def web_search(c):
    _ring(c, 10, 10, 7, 2.5, INK)
    c.line(15, 15, 22, 22, 3, INK)


def favorites(c):
    points = []
    for i in range(10):
        r = 11 if i % 2 == 0 else 4.5
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((12 + r * math.cos(angle), 12.5 + r * math.sin(angle)))
    c.polygon(points, INK)


def home(c):
    c.polygon([(12, 2), (23, 12), (1, 12)], INK)
    c.rect(5, 12, 14, 10, INK)
    c.rect(10, 15, 4, 7, WHITE)


def pc(c):
    c.round_rect(1, 3, 22, 14, 2, INK)
    c.rect(3, 5, 18, 10, WHITE)
    c.rect(10, 17, 4, 3, INK)
    c.rect(6, 20, 12, 2, INK)


def email(c):
    c.rect(1, 5, 22, 15, INK)
    c.line(2, 6, 12, 14, 2, WHITE)
    c.line(12, 14, 22, 6, 2, WHITE)


def calculator(c):
    c.round_rect(4, 1, 16, 22, 2, INK)
    c.rect(6, 3, 12, 5, WHITE)
    for row in range(3):
        for col in range(3):
            c.rect(6 + col * 4.5, 10 + row * 4.2, 3, 3, WHITE)


def multimedia(c):
    c.circle(7, 18, 4, INK)
    c.circle(18, 15, 4, INK)
    c.rect(9, 4, 2.5, 14, INK)
    c.rect(20, 2, 2.5, 13, INK)
    c.polygon([(9, 4), (22.5, 1), (22.5, 5), (9, 8)], INK)


def play_pause(c):
    c.polygon([(2, 4), (12, 12), (2, 20)], INK)
    c.rect(15, 4, 3, 16, INK)
    c.rect(20, 4, 3, 16, INK)


def stop(c):
    c.rect(5, 5, 14, 14, INK)


def previous_track(c):
    c.rect(3, 5, 3, 14, INK)
    c.polygon([(13, 5), (6, 12), (13, 19)], INK)
    c.polygon([(21, 5), (14, 12), (21, 19)], INK)


def next_track(c):
    c.polygon([(3, 5), (10, 12), (3, 19)], INK)
    c.polygon([(11, 5), (18, 12), (11, 19)], INK)
    c.rect(18, 5, 3, 14, INK)


def volume_mute(c):
    _speaker(c)
    c.line(15, 8, 22, 16, 2, INK)
    c.line(22, 8, 15, 16, 2, INK)


def volume_down(c):
    _speaker(c)
    c.rect(15, 11, 8, 2.5, INK)


def volume_up(c):
    _speaker(c)
    c.rect(15, 11, 8, 2.5, INK)
    c.rect(17.75, 8, 2.5, 8.5, INK)


def icon(draw):
    def make():
        canvas = Canvas(ICON, ICON)
        draw(canvas)
        return canvas
    return make


IMAGES = {
    "img_button.png": button,
    "icon/icon_web_backward.png": icon(web_backward),
    "icon/icon_web_foreward.png": icon(web_forward),
    "icon/icon_web_refresh.png": icon(web_refresh),
    "icon/icon_web_stop.png": icon(web_stop),
    "icon/icon_web_search.png": icon(web_search),
    "icon/icon_favorites.png": icon(favorites),
    "icon/icon_home.png": icon(home),
    "icon/icon_pc.png": icon(pc),
    "icon/icon_email.png": icon(email),
    "icon/icon_cal.png": icon(calculator),
    "icon/icon_multimedia.png": icon(multimedia),
    "icon/icon_playpause.png": icon(play_pause),
    "icon/icon_stop.png": icon(stop),
    "icon/icon_pre.png": icon(previous_track),
    "icon/icon_next.png": icon(next_track),
    "icon/icon_vol_mute.png": icon(volume_mute),
    "icon/icon_vol_down.png": icon(volume_down),
    "icon/icon_vol_up.png": icon(volume_up),
}
