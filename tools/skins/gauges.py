"""Images of the performance page's key travel gauge: two switch pictures (a plain
stem and a box stem), the transparent strip whose width places the gauge beside the
switch picture, and its foreground companion."""
import pngdraw

SIZE = 200
HOUSING = (74, 82, 92)
HOUSING_EDGE = (44, 50, 58)
STEM_RED = (214, 64, 58)
STEM_BROWN = (150, 96, 54)
SPRING = (200, 200, 205)


def switch_body(canvas):
    """The housing seen from the side: top cover, bottom housing and pins."""
    canvas.round_rect(20, 70, 160, 50, 8, HOUSING)
    canvas.round_rect(30, 118, 140, 46, 6, HOUSING_EDGE)
    canvas.rect(60, 164, 8, 22, SPRING)
    canvas.rect(132, 164, 8, 22, SPRING)


def axis_plain():
    """Switch type 0: a cross stem above a housing."""
    canvas = pngdraw.Canvas(SIZE, SIZE)
    canvas.rect(92, 18, 16, 56, STEM_RED)
    canvas.rect(74, 34, 52, 14, STEM_RED)
    switch_body(canvas)
    return canvas


def axis_box():
    """Switch type 1: a box stem with a wide collar above a housing."""
    canvas = pngdraw.Canvas(SIZE, SIZE)
    canvas.round_rect(70, 14, 60, 60, 6, STEM_BROWN)
    canvas.rect(92, 26, 16, 36, (250, 240, 230))
    canvas.rect(82, 38, 36, 12, (250, 240, 230))
    switch_body(canvas)
    return canvas


def placement_strip():
    """220 pixels wide and transparent: the gauge only reads its width."""
    return pngdraw.Canvas(220, 4)


def foreground():
    return pngdraw.Canvas(220, 4)


IMAGES = {
    "icon/axis_0.png": axis_plain,
    "icon/axis_1.png": axis_box,
    "icon/key_switch_bkg.png": placement_strip,
    "icon/key_switch_fore.png": foreground,
}
