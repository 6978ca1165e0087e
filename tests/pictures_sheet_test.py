#!/usr/bin/env python3
"""Builds the contact sheet of the drawn pictures and checks what a program relies on: sizes, the
19 cells of the row images, the splash JPEG and its plain band, the icon sizes and masks, and the
mask colour where a picture must be transparent.

Usage: pictures_sheet_test.py <client pictures> <installer pictures> <sheet.png>
"""
import os
import struct
import subprocess
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLIENT, INSTALLER, SHEET = sys.argv[1:4]
del sys.argv[1:4]

MAGENTA = (255, 0, 255)
SPLASH_BLUE = (0x00, 0x2D, 0x66)


def read_bmp(path):
    """A 24-bit bitmap file as rows of (r, g, b), top row first."""
    data = open(path, "rb").read()
    assert data[:2] == b"BM", path
    offset = struct.unpack_from("<I", data, 10)[0]
    _, width, height, _, bits = struct.unpack_from("<IiiHH", data, 14)
    assert bits == 24 and height > 0, (path, bits, height)
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * stride
        rows.append([tuple(data[start + 3 * x:start + 3 * x + 3][::-1]) for x in range(width)])
    return rows


def read_ico(path):
    """(size, colour rows, transparent rows) for each image of a 24-bit icon file, top row first."""
    data = open(path, "rb").read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    assert kind == 1
    images = []
    for i in range(count):
        w, h, _, _, _, bits, _, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        assert bits == 24 and w == h, (path, bits, w, h)
        colour_at = offset + 40
        stride = (w * 3 + 3) // 4 * 4
        mask_at = colour_at + stride * h
        mask_stride = (w + 31) // 32 * 4
        colours, clear = [], []
        for y in range(h):
            row = colour_at + (h - 1 - y) * stride
            colours.append([tuple(data[row + 3 * x:row + 3 * x + 3][::-1]) for x in range(w)])
            mrow = mask_at + (h - 1 - y) * mask_stride
            clear.append([bool(data[mrow + x // 8] & (0x80 >> (x % 8))) for x in range(w)])
        images.append((w, colours, clear))
    return images


def cells(rows, width):
    return [[row[i * width:(i + 1) * width] for row in rows] for i in range(len(rows[0]) // width)]


def identify(path, fmt):
    return subprocess.run(["identify", "-format", fmt, path], check=True, capture_output=True, text=True).stdout


class PictureSheet(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        subprocess.run(["bash", os.path.join(ROOT, "tools", "picture_sheet.sh"), CLIENT, INSTALLER, SHEET],
                       check=True)

    def test_sheet_is_written(self):
        self.assertEqual(identify(SHEET, "%m"), "PNG")

    def test_bitmap_sizes(self):
        for folder, name, size in ((CLIENT, "list_images.bmp", (304, 16)), (CLIENT, "help_glyph.bmp", (32, 16)),
                                   (CLIENT, "about_logo.bmp", (96, 112)),
                                   (INSTALLER, "directory_glyph.bmp", (32, 16)),
                                   (INSTALLER, "intro.bmp", (112, 110))):
            rows = read_bmp(os.path.join(folder, name))
            self.assertEqual((len(rows[0]), len(rows)), size, name)

    def test_no_pink_fringe(self):
        # An edge smoothed into the mask colour is drawn as it is, pink, on every ground.
        for path in (os.path.join(CLIENT, n) for n in ("list_images.bmp", "help_glyph.bmp", "about_logo.bmp")):
            self.assert_clean_mask(read_bmp(path), path)
        for path in (os.path.join(INSTALLER, n) for n in ("directory_glyph.bmp", "intro.bmp")):
            self.assert_clean_mask(read_bmp(path), path)

    def assert_clean_mask(self, rows, name):
        for y, row in enumerate(rows):
            for x, (r, g, b) in enumerate(row):
                near = r > 170 and b > 170 and g < 110
                self.assertFalse(near and (r, g, b) != MAGENTA, f"{name}: pinkish pixel at {x},{y}: {(r, g, b)}")

    def test_list_images(self):
        strip = cells(read_bmp(os.path.join(CLIENT, "list_images.bmp")), 16)
        self.assertEqual(len(strip), 19)
        used = {0, 1, 2, 3, 4, 6, 7, 8, 10, 12, 14, 17, 18}
        seen = []
        for index, cell in enumerate(strip):
            pixels = [p for row in cell for p in row]
            opaque = sum(p != MAGENTA for p in pixels)
            if index not in used:
                continue
            self.assertGreater(opaque, 40, f"image {index} is nearly empty")
            self.assertLess(opaque, 256, f"image {index} has no transparent ground")
            self.assertNotIn(cell, seen, f"image {index} repeats another")
            seen.append(cell)

    def test_two_glyph_bitmaps(self):
        # The speed button takes the colour of the bottom-left pixel as transparent, and shows the
        # second picture when the button is disabled: grey and white only.
        for path in (os.path.join(CLIENT, "help_glyph.bmp"), os.path.join(INSTALLER, "directory_glyph.bmp")):
            normal, disabled = cells(read_bmp(path), 16)
            self.assertEqual(normal[15][0], MAGENTA, path)
            for glyph in (normal, disabled):
                self.assertTrue(any(p != MAGENTA for row in glyph for p in row), path)
            for p in (p for row in disabled for p in row if p != MAGENTA):
                self.assertEqual(p[0], p[1], f"{path}: coloured pixel {p} in the disabled glyph")
                self.assertEqual(p[1], p[2], f"{path}: coloured pixel {p} in the disabled glyph")

    def test_transparent_pictures_corner(self):
        # A transparent picture control also takes its bottom-left pixel as the transparent colour.
        for path in (os.path.join(CLIENT, "about_logo.bmp"), os.path.join(INSTALLER, "intro.bmp")):
            self.assertEqual(read_bmp(path)[-1][0], MAGENTA, path)

    def test_icons(self):
        for path in (os.path.join(CLIENT, "pellar.ico"), os.path.join(INSTALLER, "setup.ico")):
            images = read_ico(path)
            self.assertEqual(sorted(size for size, _, _ in images), [16, 32], path)
            self.assertEqual(identify(path, "%w "), "16 32 ", path)
            for size, colours, clear in images:
                self.assertTrue(clear[0][0] and clear[size - 1][size - 1], f"{path} {size}: corners not transparent")
                self.assertFalse(clear[size // 2][size // 2], f"{path} {size}: centre transparent")
                for y in range(size):
                    for x in range(size):
                        # Under the mask the colour is XORed with the screen: it must be black.
                        if clear[y][x]:
                            self.assertEqual(colours[y][x], (0, 0, 0), f"{path} {size}: {x},{y}")

    def test_splash(self):
        path = os.path.join(CLIENT, "splash.jpg")
        self.assertEqual(identify(path, "%m %w %h"), "JPEG 400 206")
        # The notice and the check box lie over the lowest rows on the dark blue of the check box.
        mean = subprocess.run(["convert", path, "-crop", "400x26+0+180", "-scale", "1x1!", "-format",
                               "%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]", "info:"],
                              check=True, capture_output=True, text=True).stdout
        for got, want in zip(map(int, mean.split()), SPLASH_BLUE):
            self.assertLessEqual(abs(got - want), 3, mean)


if __name__ == "__main__":
    unittest.main(verbosity=2)
