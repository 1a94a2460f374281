"""Images of the performance page: the key picture's plain key strip, the three sub-page
tab icons (trigger travel, switch type, calibration), the information icon, the reset
button of the sensitivity sliders (normal, hover, pressed, disabled) and the preset
button."""
from pngdraw import Canvas, strip

GREY = (0x3F, 0x44, 0x40)
LIGHT = (0xD8, 0xD8, 0xD8)
GREEN = (0x21, 0xA9, 0x39)
WHITE = (0xFF, 0xFF, 0xFF)


def key_normal():
    """Six plain tags, one per cell of the picture's badge strip."""
    def cell(canvas, _index):
        canvas.round_rect(1, 1, 14, 8, 3, (0x6E, 0x6E, 0x6E))
    return strip(6, 16, 10, cell)


def tab_trigger_travel():
    canvas = Canvas(24, 24)
    canvas.rect(10, 2, 4, 20, GREY)
    canvas.polygon([(4, 9), (12, 2), (20, 9)], GREY)
    canvas.rect(4, 18, 16, 3, GREEN)
    return canvas


def tab_switch_type():
    canvas = Canvas(24, 24)
    canvas.round_rect(3, 10, 18, 10, 3, GREY)
    canvas.rect(10, 3, 4, 8, GREEN)
    canvas.rect(7, 5, 10, 3, GREEN)
    return canvas


def tab_calibrate():
    canvas = Canvas(24, 24)
    canvas.round_frame(2, 2, 20, 20, 10, 2, GREY)
    canvas.circle(12, 12, 3, GREEN)
    canvas.rect(11, 0, 2, 6, GREY)
    canvas.rect(11, 18, 2, 6, GREY)
    canvas.rect(0, 11, 6, 2, GREY)
    canvas.rect(18, 11, 6, 2, GREY)
    return canvas


def info_icon():
    canvas = Canvas(16, 16)
    canvas.circle(8, 8, 7, (0x9A, 0x9A, 0x9A))
    canvas.rect(7, 7, 2, 6, WHITE)
    canvas.rect(7, 3, 2, 2, WHITE)
    return canvas


def reset_button():
    """A circular arrow in four cells: normal, hover, pressed, disabled."""
    shades = [LIGHT, GREEN, (0x17, 0x7A, 0x29), (0x80, 0x80, 0x80)]

    def cell(canvas, index):
        colour = shades[index]
        canvas.round_frame(4, 4, 16, 16, 8, 2, colour)
        canvas.polygon([(12, 1), (19, 5), (12, 9)], colour)
    return strip(4, 24, 24, cell)


def default_profile():
    canvas = Canvas(24, 24)
    canvas.round_rect(3, 3, 18, 18, 4, GREY)
    canvas.rect(7, 8, 10, 2, WHITE)
    canvas.rect(7, 12, 10, 2, WHITE)
    canvas.rect(7, 16, 6, 2, WHITE)
    return canvas


IMAGES = {
    "img_key_normal.png": key_normal,
    "icon/perf_tab_trigger_travel.png": tab_trigger_travel,
    "icon/perf_tab_switch_type.png": tab_switch_type,
    "icon/perf_tab_calibrate.png": tab_calibrate,
    "icon/perf_btn_tooltip.png": info_icon,
    "img_btn_reset.png": reset_button,
    "icon_btn_defaultprofile.png": default_profile,
}
