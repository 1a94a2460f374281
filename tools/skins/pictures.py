"""Images of the busy window: its animation strip, the logo above it and the close
button (four cells: normal, hover, pressed, disabled)."""
import os
import subprocess
import tempfile

import pngdraw

STRIP_W, STRIP_H = 232, 58
DOTS = 8
FRAMES = 12
ACCENT = (10, 189, 227)
MUTED = (200, 214, 220)


def loading_frame(index):
    """A row of dots; a bright dot travels along it and leaves a fading trail."""
    canvas = pngdraw.Canvas(STRIP_W, STRIP_H)
    pitch = STRIP_W / (DOTS + 1)
    head = index * (DOTS + 2) / FRAMES - 1
    for dot in range(DOTS):
        distance = head - dot
        strength = max(0.0, 1.0 - abs(distance) / 2.0) if distance > -1 else 0.0
        colour = tuple(int(m + (a - m) * strength) for m, a in zip(MUTED, ACCENT))
        canvas.circle(pitch * (dot + 1), STRIP_H / 2, 6 + 3 * strength, colour)
    return canvas


def loading_gif():
    """The frames joined into a looping GIF by ImageMagick, 40 ms a frame; each frame
    replaces the one before on a transparent background (ImageMagick's default
    background colour, white, shows where a frame is disposed)."""
    with tempfile.TemporaryDirectory() as folder:
        names = []
        for index in range(FRAMES):
            name = os.path.join(folder, "frame%02d.png" % index)
            with open(name, "wb") as out:
                out.write(loading_frame(index).png_bytes())
            names.append(name)
        return subprocess.run(["convert", "-background", "none", "-dispose", "Background", "-delay", "4", "-loop", "0"]
                              + names + ["gif:-"],
                              check=True, stdout=subprocess.PIPE).stdout


def logo():
    """A rounded key cap with a bar underneath that spans the logo's last rows."""
    canvas = pngdraw.Canvas(96, 40)
    canvas.round_rect(30, 0, 36, 30, 7, (60, 60, 60))
    canvas.round_rect(36, 4, 24, 18, 4, ACCENT)
    canvas.rect(0, 35, 96, 5, (60, 60, 60))
    return canvas


def close_button():
    looks = [(None, (120, 120, 120)), ((232, 72, 72), (255, 255, 255)),
             ((176, 40, 40), (255, 255, 255)), (None, (200, 200, 200))]

    def draw(cell, index):
        back, cross = looks[index]
        if back:
            cell.circle(12, 12, 11, back)
        cell.line(7.5, 7.5, 16.5, 16.5, 2, cross)
        cell.line(16.5, 7.5, 7.5, 16.5, 2, cross)
    return pngdraw.strip(4, 24, 24, draw)


IMAGES = {
    "loading/loading.gif": loading_gif,
    "logo/logo_loading.png": logo,
    "img_sys_close.png": close_button,
}
