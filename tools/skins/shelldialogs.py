"""Images of the program's dialogs: the message box background (nine-grid, corner 30), the
apply button (four cells: normal, hover, pressed, disabled), the wait dialog's background
and spinner animation, the update dialog's background, the settings dialog's tab icons and
button icons, its radio button (eight 20 x 20 cells like the check box: four looks
unchecked, then checked) and its switch (four cells each for on and off)."""
import math
import os
import subprocess
import tempfile

import pngdraw
from pngdraw import Canvas, strip

ACCENT = (0x51, 0x80, 0xCA)
GREY = (0x96, 0x96, 0x96)
LIGHT = (0xEB, 0xEB, 0xEB)
DARK = (0x33, 0x33, 0x33)
WHITE = (0xFF, 0xFF, 0xFF)
BOX = [(0xB4, 0xB4, 0xB4), (0xE6, 0xE6, 0xE6), (0x8C, 0x8C, 0x8C), (0x60, 0x60, 0x60)]
SPINNER = 100
SPOKES = 8


def prompt_background():
    # Corners of 30 pixels around a centre that the nine-grid stretches.
    canvas = Canvas(61, 61)
    canvas.round_rect(0, 0, 61, 61, 12, GREY)
    canvas.round_rect(1, 1, 59, 59, 11, LIGHT)
    return canvas


def apply_button():
    looks = [ACCENT, (0x6A, 0x98, 0xDE), (0x3C, 0x66, 0xA8), (0xA0, 0xA0, 0xA0)]
    return strip(4, 100, 36, lambda cell, i: cell.round_rect(0, 0, 100, 36, 8, looks[i]))


def loading_background():
    # The wait dialog: the spinner above a line that says what it waits for.
    canvas = Canvas(260, 150)
    canvas.round_rect(0, 0, 260, 150, 10, DARK)
    return canvas


def spinner_frame(index):
    """Eight spokes round the centre; the bright one moves on by one spoke a frame."""
    canvas = Canvas(SPINNER, SPINNER)
    centre = SPINNER / 2
    for spoke in range(SPOKES):
        age = (index - spoke) % SPOKES
        level = 1.0 - age / SPOKES
        colour = tuple(int(0x55 + (c - 0x55) * level) for c in (0xFF, 0xFF, 0xFF))
        angle = 2 * math.pi * spoke / SPOKES
        x0, y0 = centre + 14 * math.cos(angle), centre + 14 * math.sin(angle)
        x1, y1 = centre + 30 * math.cos(angle), centre + 30 * math.sin(angle)
        canvas.line(x0, y0, x1, y1, 6, colour)
    return canvas


def loading_gif():
    """The spinner's frames as a looping GIF, 80 ms a frame, on a transparent background
    (ImageMagick's default background colour, white, shows where a frame is disposed)."""
    with tempfile.TemporaryDirectory() as folder:
        names = []
        for index in range(SPOKES):
            name = os.path.join(folder, "frame%02d.png" % index)
            with open(name, "wb") as out:
                out.write(spinner_frame(index).png_bytes())
            names.append(name)
        return subprocess.run(["convert", "-background", "none", "-dispose", "Background", "-delay", "8", "-loop", "0"]
                              + names + ["gif:-"], check=True, stdout=subprocess.PIPE).stdout


def upgrade_background():
    canvas = Canvas(391, 71)
    canvas.fill_rect_fast(0, 0, 391, 71, GREY)
    canvas.fill_rect_fast(1, 1, 389, 69, LIGHT)
    return canvas


def gear_icon():
    canvas = Canvas(24, 24)
    for tooth in range(8):
        angle = 2 * math.pi * tooth / 8
        canvas.line(12 + 6 * math.cos(angle), 12 + 6 * math.sin(angle),
                    12 + 10 * math.cos(angle), 12 + 10 * math.sin(angle), 4, ACCENT)
    canvas.circle(12, 12, 7, ACCENT)
    canvas.circle(12, 12, 3, (0, 0, 0, 0))
    return canvas


def about_icon():
    canvas = Canvas(24, 24)
    canvas.circle(12, 12, 10, ACCENT)
    canvas.rect(11, 10, 2, 8, WHITE)
    canvas.rect(11, 6, 2, 2, WHITE)
    return canvas


def arrow_icon(up):
    def draw():
        canvas = Canvas(20, 20)
        canvas.rect(3, 16, 14, 2, ACCENT)
        tip, base = (2, 11) if up else (14, 5)
        canvas.line(10, 3 if up else 2, 10, 12 if up else 13, 2, ACCENT)
        canvas.polygon([(5, base), (15, base), (10, tip)], ACCENT)
        return canvas
    return draw


def reset_icon():
    canvas = Canvas(20, 20)
    for step in range(30):
        angle = math.pi * 0.3 + step * math.pi * 1.6 / 30
        canvas.circle(10 + 7 * math.cos(angle), 10 + 7 * math.sin(angle), 1.2, ACCENT)
    canvas.polygon([(13, 1), (18, 5), (12, 7)], ACCENT)
    return canvas


def copy_icon():
    canvas = Canvas(20, 20)
    canvas.round_frame(2, 2, 11, 13, 2, 2, ACCENT)
    canvas.round_frame(7, 6, 11, 13, 2, 2, ACCENT)
    return canvas


def radio_cell(canvas, index):
    look = index % 4
    canvas.circle(10, 10, 8, BOX[look])
    canvas.circle(10, 10, 7, (0x1D, 0x17, 0x0F))
    if index >= 4:
        canvas.circle(10, 10, 4, ACCENT if look != 3 else BOX[3])


def radio_button():
    return strip(8, 20, 20, radio_cell)


def switch(on):
    def cell(canvas, index):
        track = (ACCENT if on else (0x60, 0x60, 0x60)) if index != 3 else (0x90, 0x90, 0x90)
        canvas.round_rect(0, 2, 40, 20, 10, track)
        canvas.circle(30 if on else 10, 12, 8, WHITE if index != 2 else LIGHT)
    return lambda: strip(4, 40, 24, cell)


IMAGES = {
    "bk_prompt.png": prompt_background,
    "btn_apply.png": apply_button,
    "loading.png": loading_background,
    "loading.gif": loading_gif,
    "img_upgrade_bkg.png": upgrade_background,
    "icon/set_tab_set.png": gear_icon,
    "icon/set_tab_about.png": about_icon,
    "icon/icon_reset.png": reset_icon,
    "icon/icon_exportallprofile.png": arrow_icon(False),
    "icon/icon_importallprofile.png": arrow_icon(True),
    "icon/icon_copydebuginfo.png": copy_icon,
    "btn_radiobox.png": radio_button,
    "img_switch_on.png": switch(True),
    "img_switch_off.png": switch(False),
}
