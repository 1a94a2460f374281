"""The main window's frame: backgrounds, logo, start picture, title-bar buttons, page tab
icons, the profile box and its buttons, and the program's icon."""
import math

from pngdraw import Canvas, strip

ACCENT = (0x21, 0xA9, 0x39)
LIGHT = (0xE6, 0xE6, 0xE6)
MUTED = (0x9A, 0x9A, 0x9A)
DARK = (0x2B, 0x2B, 0x2B)


def background(accent_alpha):
    """1600 x 850, transparent but for a thin accent line under the title area: the
    panels below show through."""
    canvas = Canvas(1600, 850)
    canvas.fill_rect_fast(230, 58, 1370, 2, ACCENT + (accent_alpha,))
    return canvas


def logo():
    canvas = Canvas(150, 50)
    canvas.round_rect(4, 9, 32, 32, 7, ACCENT)
    canvas.round_rect(10, 15, 20, 16, 3, DARK)
    canvas.rect(14, 34, 12, 3, LIGHT)
    for i, height in enumerate((10, 18, 26, 14, 22)):
        canvas.round_rect(46 + i * 18, 40 - height, 10, height, 3, LIGHT)
    return canvas


def keyboard_with_cable():
    """178 x 178: a keyboard outline with its cable and plug."""
    canvas = Canvas(178, 178)
    canvas.round_frame(14, 40, 150, 70, 10, 4, MUTED)
    for row in range(3):
        for col in range(8):
            canvas.round_rect(26 + col * 16, 52 + row * 16, 12, 12, 2, MUTED)
    canvas.line(89, 110, 89, 132, 4, MUTED)
    canvas.round_rect(79, 132, 20, 14, 3, MUTED)
    canvas.line(84, 150, 84, 160, 3, MUTED)
    canvas.line(94, 150, 94, 160, 3, MUTED)
    return canvas


def no_connect():
    """The keyboard struck through: no keyboard is connected."""
    canvas = keyboard_with_cable()
    canvas.line(60, 20, 118, 170, 5, (0xE0, 0x4B, 0x4B))
    return canvas


def title_button(kind):
    def draw():
        canvas = Canvas(30, 30)
        if kind == "close":
            canvas.line(9, 9, 21, 21, 2, LIGHT)
            canvas.line(21, 9, 9, 21, 2, LIGHT)
        elif kind == "max":
            canvas.round_frame(9, 9, 12, 12, 1, 2, LIGHT)
        elif kind == "min":
            canvas.rect(9, 15, 12, 2, LIGHT)
        else:  # settings: a cog
            for i in range(8):
                angle = i * math.pi / 4
                x, y = 15 + 8 * math.cos(angle), 15 + 8 * math.sin(angle)
                canvas.line(15, 15, x, y, 3, LIGHT)
            canvas.circle(15, 15, 6, LIGHT)
            canvas.circle(15, 15, 2.5, (0, 0, 0, 0))
            canvas.fill_shape(lambda px, py: (px - 15) ** 2 + (py - 15) ** 2 <= 6.25, (0x3F, 0x44, 0x40), (12, 12, 18, 18))
        return canvas
    return draw


def tab_icon(kind):
    def draw():
        canvas = Canvas(24, 24)
        if kind == "customkey":
            canvas.round_frame(3, 3, 18, 18, 4, 2, LIGHT)
            canvas.rect(8, 15, 8, 2, LIGHT)
        elif kind == "perf":
            canvas.round_frame(3, 3, 18, 18, 9, 2, LIGHT)
            canvas.line(12, 12, 17, 7, 2, LIGHT)
        elif kind == "advkey":
            canvas.polygon([(13, 2), (5, 14), (11, 14), (9, 22), (19, 9), (13, 9)], LIGHT)
        elif kind == "macro":
            for i in range(3):
                canvas.rect(4, 5 + i * 6, 3, 3, LIGHT)
                canvas.rect(9, 5 + i * 6, 11, 3, LIGHT)
        else:  # light
            canvas.circle(12, 12, 5, LIGHT)
            for i in range(8):
                angle = i * math.pi / 4
                canvas.line(12 + 7.5 * math.cos(angle), 12 + 7.5 * math.sin(angle),
                            12 + 10.5 * math.cos(angle), 12 + 10.5 * math.sin(angle), 2, LIGHT)
        return canvas
    return draw


def profile_icon(kind):
    def draw():
        canvas = Canvas(24, 24)
        if kind == "more":
            for x in (6, 12, 18):
                canvas.circle(x, 12, 2, LIGHT)
        elif kind == "export":
            canvas.line(12, 16, 12, 4, 2, LIGHT)
            canvas.polygon([(7, 9), (17, 9), (12, 3)], LIGHT)
            canvas.rect(5, 19, 14, 2, LIGHT)
        else:  # import
            canvas.line(12, 3, 12, 14, 2, LIGHT)
            canvas.polygon([(7, 11), (17, 11), (12, 17)], LIGHT)
            canvas.rect(5, 19, 14, 2, LIGHT)
        return canvas
    return draw


def program_icon():
    canvas = Canvas(32, 32)
    canvas.round_rect(1, 1, 30, 30, 7, ACCENT)
    canvas.round_rect(7, 8, 18, 13, 3, DARK)
    canvas.rect(10, 24, 12, 3, LIGHT)
    return canvas


IMAGES = {
    "main_bkg.png": lambda: background(160),
    "home_bkg.png": lambda: background(0),
    "logo/logo.png": logo,
    "img_no_connect.png": no_connect,
    "img_keyboard_loading.png": keyboard_with_cable,
    "btn_close.png": title_button("close"),
    "btn_max.png": title_button("max"),
    "btn_min.png": title_button("min"),
    "btn_set.png": title_button("set"),
    "icon/tab_customkey.png": tab_icon("customkey"),
    "icon/tab_perf.png": tab_icon("perf"),
    "icon/tab_advkey.png": tab_icon("advkey"),
    "icon/tab_macro.png": tab_icon("macro"),
    "icon/tab_light.png": tab_icon("light"),
    "icon_btn_moreprofile.png": profile_icon("more"),
    "icon_btn_export.png": profile_icon("export"),
    "icon_btn_import.png": profile_icon("import"),
    "DeviceDriver.ico": program_icon,
}
