#!/usr/bin/env python3
"""Draws the components' two cursors and writes them as Windows cursor files.

Usage: draw_cursors.py <output folder>

Each cursor is a 32 x 32 monochrome picture drawn below as text: "#" black, "." white, anything
else transparent; "@" is a black pixel that is also the hot spot, "o" a white one.
"""
import os
import struct
import sys

HAND = """
     @#
    #..#
    #..#
    #..#
    #..#
    #..###
    #..#..###
    #..#..#..##
 ## #..#..#..#.#
 #..#..#..#..#.#
 #..#..........#
  #............#
  #............#
   #...........#
   #..........#
    #.........#
    #.........#
    ###########
"""

DRAG = """
@
##
#.#
#..#
#...#
#....#
#.....#
#......#
#.......#
#........#
#.....#####
#..#..#
#.# #..#
##  #..#  ##########
#    #..# #........#
     #..# #........#
      ##  #........#
          #........#
          #........#
          #........#
          ##########
"""

SIZE = 32


def parse(art):
    rows = art.strip("\n").split("\n")
    pixels = {}
    hotspot = (0, 0)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch in "#@":
                pixels[(x, y)] = 0
            elif ch in ".o":
                pixels[(x, y)] = 1
            if ch in "@o":
                hotspot = (x, y)
    return pixels, hotspot


def cursor_file(art):
    pixels, (hx, hy) = parse(art)
    row_bytes = SIZE // 8
    xor_rows, and_rows = [], []
    # Bitmap rows run bottom-up.
    for y in reversed(range(SIZE)):
        xor_row, and_row = bytearray(row_bytes), bytearray(row_bytes)
        for x in range(SIZE):
            bit = 0x80 >> (x % 8)
            colour = pixels.get((x, y))
            if colour is None:
                and_row[x // 8] |= bit  # transparent
            elif colour == 1:
                xor_row[x // 8] |= bit  # white
        xor_rows.append(bytes(xor_row))
        and_rows.append(bytes(and_row))
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    bits = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, len(bits), 0, 0, 2, 0)
    image = header + palette + bits
    # File header (type 2: cursor), one directory entry with the hot spot, then the image.
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hx, hy, len(image), 6 + 16)
    return directory + entry + image


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, art in (("hand.cur", HAND), ("drag.cur", DRAG)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(cursor_file(art))


if __name__ == "__main__":
    main()
