#!/usr/bin/env python3
"""Draws the client's pictures and writes them into a folder:

  pellar.ico        the application and tray icon, 16 x 16 and 32 x 32 with masks
  list_images.bmp   the 19 row and log images, 16 x 16 each, side by side (magenta transparent)
  help_glyph.bmp    the help button's glyph: normal and disabled, 16 x 16 each
  about_logo.bmp    the about box's logo (its bottom-left pixel, magenta, is transparent)
  splash.ppm        the splash picture, 400 x 206, turned into a JPEG by the build

Usage: draw_pictures.py <output folder>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from picture_kit import (  # noqa: E402
    BRAND_BLUE, BRAND_BLUE_DARK, BRAND_BLUE_LIGHT, BRAND_ORANGE, SPLASH_BLUE, WHITE,
    Arc, Canvas, Circle, Line, Polygon, Rect, Shape, beside, bmp_bytes, draw_mark, etched, ico_bytes,
    lettering, mix, ppm_bytes, save, segment_distance, text_width, vertical)

SIZE = 16
LIST_COUNT = 19

GREEN = (34, 150, 44)
GREEN_LIGHT = (110, 206, 96)
GREEN_DARK = (10, 86, 20)
RED = (206, 32, 32)
RED_LIGHT = (246, 96, 80)
RED_DARK = (120, 8, 8)
ORANGE = (240, 128, 16)
ORANGE_LIGHT = (255, 190, 80)
ORANGE_DARK = (150, 62, 0)
GREY = (118, 118, 118)
INK = (24, 24, 40)


def badge(top, bottom, outline, glyph, ink=WHITE):
    """A round badge filling the 16 x 16 cell, lit from the top, with a glyph laid on it."""
    c = Canvas(SIZE, SIZE)
    c.fill(Circle(8, 8, 7.5), outline)
    c.fill(Circle(8, 8, 6.5), vertical(top, bottom, 1, 13))
    c.stamp(glyph, {"W": ink})
    return c


# Glyphs laid on the badges: "W" is the ink, "." the badge.
ARROW_UP = """
................
................
................
.......WW.......
......WWWW......
.....WWWWWW.....
....WWWWWWWW....
...WWWWWWWWWW...
......WWWW......
......WWWW......
......WWWW......
......WWWW......
......WWWW......
"""

CHECK = """
................
................
................
................
...........WW...
..........WWW...
.........WWW....
...WW...WWW.....
...WWW.WWW......
....WWWWWW......
.....WWWW.......
......WW........
"""

QUESTION = """
................
................
................
......WWWW......
.....WWWWWW.....
.....WW..WW.....
.........WW.....
........WWW.....
.......WWW......
.......WW.......
.......WW.......
................
.......WW.......
.......WW.......
"""


def sending():
    """0: a request on its way (also a ticked row waiting for its first reply)."""
    return badge(BRAND_BLUE_LIGHT, BRAND_BLUE, BRAND_BLUE_DARK, ARROW_UP)


def not_ticked():
    """1: a quiet empty ring."""
    c = Canvas(SIZE, SIZE)
    c.fill(Circle(8, 8, 5), GREY)
    c.fill(Circle(8, 8, 4), (236, 236, 236))
    return c


class _Loop(Shape):
    """A chain link: the band around a segment between two distances."""

    def __init__(self, x0, y0, x1, y1, outer, band):
        self.seg, self.outer, self.inner = (x0, y0, x1, y1), outer, outer - band
        self.box = Line(x0, y0, x1, y1, 2 * outer).box

    def inside(self, x, y):
        return self.inner < segment_distance(x, y, *self.seg) <= self.outer


def server_unavailable():
    """2: a broken chain: two links pulled apart on the diagonal, sparks in the gap."""
    c = Canvas(SIZE, SIZE)
    links = _Loop(2.8, 13.2, 5.4, 10.6, 2.8, 1.7) | _Loop(10.6, 5.4, 13.2, 2.8, 2.8, 1.7)
    c.fill(links, (196, 84, 8))
    c.fill(Line(6.4, 6.4, 4.8, 4.8, 1.3) | Line(9.6, 9.6, 11.2, 11.2, 1.3), RED)
    return c


def updated():
    """3: the address was sent and taken."""
    return badge(GREEN_LIGHT, GREEN, GREEN_DARK, CHECK)


def current():
    """4: nothing to send, the name already points here."""
    return badge((226, 248, 220), (190, 232, 180), GREEN, CHECK, ink=GREEN_DARK)


def web_redirect():
    """6: the name is a web redirect, not a DNS entry: a bent arrow."""
    c = Canvas(SIZE, SIZE)
    path = Line(3.5, 14.0, 3.5, 9.0, 3.0) | Arc(8.5, 9.0, 5.0, 180, 270, 3.0) | Line(8.5, 4.0, 10.0, 4.0, 3.0)
    head = Polygon([(9.5, -0.5), (15.8, 4.0), (9.5, 8.5)])
    c.fill(path | head, ORANGE_DARK)
    inner = Line(3.5, 14.0, 3.5, 9.0, 1.2) | Arc(8.5, 9.0, 5.0, 180, 270, 1.2) | Line(8.5, 4.0, 11.0, 4.0, 1.2)
    c.fill(inner | Polygon([(10.6, 1.6), (14.0, 4.0), (10.6, 6.4)]), ORANGE_LIGHT)
    return c


def not_found():
    """7: no such host, group or address."""
    return badge(RED_LIGHT, RED, RED_DARK, QUESTION)


def no_hosts():
    """8: the account holds no hosts: an open, empty box."""
    c = Canvas(SIZE, SIZE)
    edge = (110, 70, 30)
    flap = (232, 196, 146)
    # The back flap standing up, the dark inside, then the front.
    c.fill(Polygon([(3, 5), (13, 5), (14.5, 1), (1.5, 1)]), edge)
    c.fill(Polygon([(4, 4.5), (12, 4.5), (13, 2), (3, 2)]), flap)
    c.fill(Polygon([(0, 8), (16, 8), (13.5, 4), (2.5, 4)]), edge)
    c.fill(Polygon([(1.8, 7.5), (14.2, 7.5), (12.8, 5), (3.2, 5)]), (88, 56, 26))
    c.fill(Rect(1, 8, 15, 15), edge)
    c.fill(Rect(2, 9, 14, 14), vertical((238, 200, 146), (206, 160, 100), 9, 14))
    return c


def banned():
    """10: account banned or host disabled: a no-entry sign."""
    c = Canvas(SIZE, SIZE)
    c.fill(Circle(8, 8, 7.6), RED_DARK)
    c.fill(Circle(8, 8, 6.6), RED)
    c.fill(Circle(8, 8, 4.4), WHITE)
    c.fill(Line(4.6, 4.6, 11.4, 11.4, 2.6), RED)
    return c


def too_many():
    """12: too many updates today: a warning triangle."""
    c = Canvas(SIZE, SIZE)
    c.fill(Polygon([(8, 0), (16, 15), (0, 15)]), ORANGE_DARK)
    c.fill(Polygon([(8, 2.2), (14.4, 14), (1.6, 14)]), vertical(ORANGE_LIGHT, ORANGE, 2, 14))
    c.stamp("""
................
................
................
................
.......KK.......
.......KK.......
.......KK.......
.......KK.......
.......KK.......
................
.......KK.......
.......KK.......
""", {"K": INK})
    return c


def bad_login():
    """14: user name or password refused: a key, crossed out."""
    c = Canvas(SIZE, SIZE)
    gold_edge = (124, 84, 8)
    key = Circle(4.5, 5.5, 4.0) | Rect(7, 4, 15, 7) | Rect(11, 6, 13, 10) | Rect(13.5, 6, 15, 9)
    c.fill(key, gold_edge)
    c.fill(Circle(4.5, 5.5, 3.0) | Rect(8, 5, 14, 6), vertical((255, 226, 120), (222, 170, 30), 2, 9))
    c.fill(Circle(3.8, 5.0, 1.1), gold_edge)  # the bow's hole
    c.fill(Circle(11.5, 11.5, 4.5), RED_DARK)
    c.fill(Circle(11.5, 11.5, 3.5), RED)
    c.fill(Line(9.6, 9.6, 13.4, 13.4, 1.6) | Line(13.4, 9.6, 9.6, 13.4, 1.6), WHITE)
    return c


def news():
    """17: news to read: a speech bubble with lines of text."""
    c = Canvas(SIZE, SIZE)
    edge = (120, 92, 20)
    c.fill(Rect(0, 1, 16, 12, radius=3.5) | Polygon([(3, 10), (3, 15.6), (8.5, 10)]), edge)
    paper = vertical((255, 252, 222), (250, 222, 120), 2, 11)
    c.fill(Rect(1, 2, 15, 11, radius=2.5) | Polygon([(4, 10), (4, 13.4), (7, 10)]), paper)
    c.fill(Rect(3, 4, 13, 5) | Rect(3, 7, 10, 8), (96, 84, 60))
    return c


def schedule_blocked():
    """18: updates held back by the schedule: a clock."""
    c = Canvas(SIZE, SIZE)
    c.fill(Circle(8, 8, 7.6), BRAND_BLUE_DARK)
    c.fill(Circle(8, 8, 6.4), vertical((255, 255, 255), (226, 232, 242), 2, 14))
    for x0, y0, x1, y1 in ((8, 2.2, 8, 3.4), (8, 12.6, 8, 13.8), (2.2, 8, 3.4, 8), (12.6, 8, 13.8, 8)):
        c.fill(Line(x0, y0, x1, y1, 1.0), GREY)
    c.fill(Line(8, 8, 8, 3.8, 1.6) | Line(8, 8, 11.6, 9.8, 1.6), INK)
    c.fill(Circle(8, 8, 1.1), RED)
    return c


# Every index of the row and log images; the ones with no meaning stay empty.
LIST_IMAGES = {
    0: sending, 1: not_ticked, 2: server_unavailable, 3: updated, 4: current, 6: web_redirect,
    7: not_found, 8: no_hosts, 10: banned, 12: too_many, 14: bad_login, 17: news, 18: schedule_blocked,
}


def list_strip():
    return beside(*[LIST_IMAGES[i]() if i in LIST_IMAGES else Canvas(SIZE, SIZE) for i in range(LIST_COUNT)])


def help_glyph():
    c = badge(BRAND_BLUE_LIGHT, BRAND_BLUE, BRAND_BLUE_DARK, QUESTION)
    return beside(c, etched(c))


def app_icon(size):
    c = Canvas(size, size)
    draw_mark(c, size / 2, size / 2, size / 2)
    return c


def about_logo():
    """The mark over the service's name on a white card with rounded corners."""
    w, h = 96, 112
    c = Canvas(w, h)
    c.fill(Rect(0, 0, w, h, radius=8), (176, 190, 210))
    c.fill(Rect(1, 1, w - 1, h - 1, radius=7), vertical(WHITE, (232, 238, 248), 0, h))
    draw_mark(c, w / 2, 44, 32)
    cap = 11
    word = "ORVANE"
    shape, _ = lettering(word, (w - text_width(word, cap)) / 2, 88, cap)
    c.fill(shape, BRAND_BLUE_DARK)
    return c


def splash():
    """400 x 206 on the brand's blues; the lowest 30 rows stay the plain dark blue under the
    notice and the check box that the splash window lays over them."""
    w, h = 400, 206
    band = h - 30
    c = Canvas(w, h)
    top = mix(BRAND_BLUE, BRAND_BLUE_LIGHT, 0.25)
    for y in range(h):
        colour = mix(top, SPLASH_BLUE, min(1.0, y / band)) if y < band else SPLASH_BLUE
        for x in range(w):
            c.put(x, y, colour)
    # Rings spreading from the mark, as an address does through the name servers.
    cx, cy = 96, 88
    for i, r in enumerate((62, 78, 94, 110)):
        shade = mix(SPLASH_BLUE, BRAND_BLUE_LIGHT, 0.5 - 0.1 * i)
        c.fill(Arc(cx, cy, r, 125, 235, 2.0), shade)
    draw_mark(c, cx, cy, 48, on_dark=True)
    left = 172
    shape, _ = lettering("ORVANE", left + 2, 56, 14, weight=0.15, spacing=0.34)
    c.fill(shape, (176, 206, 246))
    shape, width = lettering("PELLAR", left, 80, 34, weight=0.16)
    c.fill(shape, WHITE)
    c.fill(Rect(left + 2, 128, left + width, 130), BRAND_ORANGE)
    return c


def main():
    save(sys.argv[1], {
        "pellar.ico": ico_bytes([app_icon(16), app_icon(32)]),
        "list_images.bmp": bmp_bytes(list_strip()),
        "help_glyph.bmp": bmp_bytes(help_glyph()),
        "about_logo.bmp": bmp_bytes(about_logo()),
        "splash.ppm": ppm_bytes(splash()),
    })


if __name__ == "__main__":
    main()
