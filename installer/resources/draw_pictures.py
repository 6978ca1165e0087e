#!/usr/bin/env python3
"""Draws the installer's pictures and writes them into a folder:

  setup.ico             the installer's icon, 16 x 16 and 32 x 32 with masks
  intro.bmp             the Introduction page's picture, 112 x 110 (magenta, also its bottom-left
                        pixel, is transparent)
  directory_glyph.bmp   the directory button's glyph: normal and disabled, 16 x 16 each

Usage: draw_pictures.py <output folder>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from picture_kit import (  # noqa: E402
    BRAND_BLUE, BRAND_BLUE_LIGHT, SPLASH_BLUE, WHITE, Canvas, Polygon, Rect, beside,
    bmp_bytes, draw_mark, etched, ico_bytes, lettering, mix, save, text_width, vertical)

GREEN = (34, 150, 44)
GREEN_DARK = (10, 86, 20)
GREEN_LIGHT = (120, 214, 100)
CASE = (214, 210, 200)
CASE_LIGHT = (240, 238, 232)
CASE_DARK = (112, 108, 100)


def setup_icon(size):
    """The mark with a green arrow going down into it: the client being installed."""
    c = Canvas(size, size)
    k = size / 32
    draw_mark(c, 13 * k, 13 * k, 13 * k)
    arrow = [(22, 14), (30, 14), (30, 22), (34, 22), (26, 32), (18, 22), (22, 22)]
    inner = [(23.5, 15.5), (28.5, 15.5), (28.5, 23.5), (31, 23.5), (26, 29.8), (21, 23.5), (23.5, 23.5)]
    c.fill(Polygon([(x * k - 2 * k, y * k) for x, y in arrow]), GREEN_DARK)
    c.fill(Polygon([(x * k - 2 * k, y * k) for x, y in inner]), vertical(GREEN_LIGHT, GREEN, 14 * k, 30 * k))
    return c


def intro():
    """A computer of the time whose screen shows the mark and the client's name."""
    w, h = 112, 110
    c = Canvas(w, h)
    # Case and screen.
    c.fill(Rect(6, 4, 106, 84, radius=5), CASE_DARK)
    c.fill(Rect(7, 5, 105, 83, radius=4), vertical(CASE_LIGHT, CASE, 5, 83))
    c.fill(Rect(14, 12, 98, 72, radius=2), CASE_DARK)
    c.fill(Rect(15, 13, 97, 71, radius=1), vertical(mix(BRAND_BLUE, BRAND_BLUE_LIGHT, 0.3), SPLASH_BLUE, 13, 71))
    draw_mark(c, 56, 36, 16, on_dark=True)
    cap = 7
    shape, _ = lettering("PELLAR", (w - text_width("PELLAR", cap, weight=0.2)) / 2, 58, cap, weight=0.2)
    c.fill(shape, WHITE)
    # Power light, stand and foot.
    c.fill(Rect(94, 76, 98, 79), GREEN)
    c.fill(Polygon([(46, 84), (66, 84), (70, 94), (42, 94)]), CASE_DARK)
    c.fill(Polygon([(47, 84), (65, 84), (68.6, 93), (43.4, 93)]), CASE)
    c.fill(Rect(26, 93, 86, 102, radius=3), CASE_DARK)
    c.fill(Rect(27, 94, 85, 101, radius=2), vertical(CASE_LIGHT, CASE, 94, 101))
    return c


def folder():
    c = Canvas(16, 16)
    edge = (128, 96, 0)
    c.fill(Polygon([(1, 3), (6, 3), (7, 5), (14, 5), (14, 14), (1, 14)]), edge)
    c.fill(Polygon([(2, 4), (5.6, 4), (6.6, 6), (13, 6), (13, 13), (2, 13)]), (226, 184, 40))
    # The open front, lighter, leaning forward.
    c.fill(Polygon([(3, 7.5), (15.8, 7.5), (13.6, 14), (1, 14)]), edge)
    c.fill(Polygon([(3.8, 8.5), (14.4, 8.5), (12.8, 13), (2.2, 13)]), vertical((255, 236, 140), (250, 206, 70), 8, 13))
    return c


def directory_glyph():
    f = folder()
    return beside(f, etched(f))


def main():
    save(sys.argv[1], {
        "setup.ico": ico_bytes([setup_icon(16), setup_icon(32)]),
        "intro.bmp": bmp_bytes(intro()),
        "directory_glyph.bmp": bmp_bytes(directory_glyph()),
    })


if __name__ == "__main__":
    main()
