#!/usr/bin/env python3
"""Draws the components' pictures and writes them into a folder:

  feditbmp.bmp   the directory edit's default button picture: one glyph, a closed folder (its
                 bottom row left transparent: a glyph's bottom-left pixel is its mask colour), 15 x 13

Usage: draw_pictures.py <output folder>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from picture_kit import BLACK, Canvas, bmp_bytes, save  # noqa: E402

FOLDER = """
 ####
#yyyy#
#yyyyy#######
#wwwwwwwwwwww#
#wyyyyyyyyyyy#
#wyyyyyyyyyyy#
#wyyyyyyyyyyy#
#wyyyyyyyyyyy#
#wyyyyyyyyyyy#
#wyyyyyyyyyyy#
##############
"""


def folder():
    c = Canvas(15, 13)
    c.stamp(FOLDER, {"#": BLACK, "y": (255, 255, 0), "w": (255, 255, 255)}, 0, 1)
    return c


def main():
    save(sys.argv[1], {"feditbmp.bmp": bmp_bytes(folder())})


if __name__ == "__main__":
    main()
