"""Drawing kit for Pellar's pictures: a pixel canvas, shapes filled with smoothed edges, the
Orvane mark and lettering, and writers for the Windows picture formats.

Coordinates are continuous: pixel (x, y) covers the square from (x, y) to (x + 1, y + 1). A pixel
is an (r, g, b) tuple or None for transparent. A shape that covers part of a transparent pixel
either takes it whole (half covered or more) or leaves it alone: Windows masks are one bit deep,
and an edge smoothed into the mask colour would show as a pink fringe. Inside a picture, edges
are smoothed into what lies below.
"""
import math
import os
import struct

MAGENTA = (255, 0, 255)  # the mask colour: transparent in every bitmap of ours
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
BTN_SHADOW = (128, 128, 128)

# The Orvane identity: a blue ring, the service's "O", around an orange point, the address it
# keeps pointed at.
BRAND_BLUE = (30, 88, 168)
BRAND_BLUE_LIGHT = (86, 146, 222)
BRAND_BLUE_DARK = (14, 44, 96)
BRAND_ORANGE = (246, 142, 28)
BRAND_ORANGE_DARK = (168, 78, 8)
SPLASH_BLUE = (0x00, 0x2D, 0x66)  # the splash's check box area (0x662D00 as a Windows colour)


def mix(a, b, t):
    """a moved toward b by t (0..1)."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def luminance(c):
    return (77 * c[0] + 150 * c[1] + 29 * c[2]) // 256


# ---------------------------------------------------------------------------------------- shapes
# A shape answers whether a point lies inside and gives a bounding box (x0, y0, x1, y1).

class Shape:
    def __or__(self, other):
        return Union(self, other)

    def __sub__(self, other):
        return Difference(self, other)


class Circle(Shape):
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r2 = cx, cy, r * r
        self.box = (cx - r, cy - r, cx + r, cy + r)

    def inside(self, x, y):
        return (x - self.cx) ** 2 + (y - self.cy) ** 2 <= self.r2


class Ellipse(Shape):
    def __init__(self, cx, cy, rx, ry):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry
        self.box = (cx - rx, cy - ry, cx + rx, cy + ry)

    def inside(self, x, y):
        return ((x - self.cx) / self.rx) ** 2 + ((y - self.cy) / self.ry) ** 2 <= 1


class Rect(Shape):
    def __init__(self, x0, y0, x1, y1, radius=0.0):
        self.x0, self.y0, self.x1, self.y1, self.r = x0, y0, x1, y1, radius
        self.box = (x0, y0, x1, y1)

    def inside(self, x, y):
        if not (self.x0 <= x <= self.x1 and self.y0 <= y <= self.y1):
            return False
        if self.r <= 0:
            return True
        # Rounded corners: the nearest corner circle decides.
        cx = min(max(x, self.x0 + self.r), self.x1 - self.r)
        cy = min(max(y, self.y0 + self.r), self.y1 - self.r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= self.r * self.r


class Polygon(Shape):
    def __init__(self, points):
        self.points = points
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def inside(self, x, y):
        result = False
        pts = self.points
        j = len(pts) - 1
        for i in range(len(pts)):
            (xi, yi), (xj, yj) = pts[i], pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result


def segment_distance(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


class Line(Shape):
    """A straight stroke of the given width with round ends."""

    def __init__(self, x0, y0, x1, y1, width):
        self.seg, self.half = (x0, y0, x1, y1), width / 2
        h = self.half
        self.box = (min(x0, x1) - h, min(y0, y1) - h, max(x0, x1) + h, max(y0, y1) + h)

    def inside(self, x, y):
        return segment_distance(x, y, *self.seg) <= self.half


class Arc(Shape):
    """A circular stroke from angle a0 to a1 (degrees, clockwise on screen from 3 o'clock), round ends."""

    def __init__(self, cx, cy, r, a0, a1, width):
        self.cx, self.cy, self.r, self.half = cx, cy, r, width / 2
        self.a0, self.a1 = a0, a1
        self.ends = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in (a0, a1)]
        reach = r + self.half
        self.box = (cx - reach, cy - reach, cx + reach, cy + reach)

    def inside(self, x, y):
        angle = math.degrees(math.atan2(y - self.cy, x - self.cx))
        while angle < self.a0:
            angle += 360
        if angle <= self.a1:
            return abs(math.hypot(x - self.cx, y - self.cy) - self.r) <= self.half
        return any(math.hypot(x - ex, y - ey) <= self.half for ex, ey in self.ends)


class Union(Shape):
    def __init__(self, *shapes):
        self.shapes = shapes
        boxes = [s.box for s in shapes]
        self.box = (min(b[0] for b in boxes), min(b[1] for b in boxes),
                    max(b[2] for b in boxes), max(b[3] for b in boxes))

    def inside(self, x, y):
        return any(s.inside(x, y) for s in self.shapes)


class Difference(Shape):
    def __init__(self, shape, cut):
        self.shape, self.cut, self.box = shape, cut, shape.box

    def inside(self, x, y):
        return self.shape.inside(x, y) and not self.cut.inside(x, y)


# ---------------------------------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, width, height, ground=None):
        self.width, self.height = width, height
        self.pixels = [[ground] * width for _ in range(height)]

    def get(self, x, y):
        return self.pixels[y][x]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def blend(self, x, y, colour, cover):
        if cover <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        below = self.pixels[y][x]
        if below is None:
            if cover >= 0.5:
                self.pixels[y][x] = colour
        else:
            self.pixels[y][x] = colour if cover >= 1 else mix(below, colour, cover)

    def fill(self, shape, paint, samples=4):
        """Fills a shape with a colour, or with paint(x, y) -> colour for shading."""
        x0, y0, x1, y1 = shape.box
        n2 = samples * samples
        offsets = [(i + 0.5) / samples for i in range(samples)]
        for y in range(max(0, int(math.floor(y0))), min(self.height, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(math.floor(x0))), min(self.width, int(math.ceil(x1)) + 1)):
                hits = sum(1 for oy in offsets for ox in offsets if shape.inside(x + ox, y + oy))
                if hits:
                    colour = paint(x + 0.5, y + 0.5) if callable(paint) else paint
                    self.blend(x, y, colour, hits / n2)

    def stamp(self, art, palette, x=0, y=0):
        """Puts a picture drawn as text: each character names a palette colour, others are left."""
        for row, line in enumerate(art.strip("\n").split("\n")):
            for col, ch in enumerate(line):
                if ch in palette:
                    self.put(x + col, y + row, palette[ch])

    def paste(self, other, x, y):
        for row in range(other.height):
            for col in range(other.width):
                c = other.pixels[row][col]
                if c is not None:
                    self.put(x + col, y + row, c)

    def opaque(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height and self.pixels[y][x] is not None


def beside(*canvases):
    """Pictures side by side, left to right, on one transparent canvas."""
    out = Canvas(sum(c.width for c in canvases), max(c.height for c in canvases))
    x = 0
    for c in canvases:
        out.paste(c, x, 0)
        x += c.width
    return out


def etched(picture):
    """The disabled look of a glyph: its dark pixels sunk into the button face, a grey shape with a
    white edge below and to the right; light pixels drop out."""
    out = Canvas(picture.width, picture.height)
    dark = [[picture.pixels[y][x] is not None and luminance(picture.pixels[y][x]) < 150
             for x in range(picture.width)] for y in range(picture.height)]
    for y in range(picture.height):
        for x in range(picture.width):
            if dark[y][x] and x + 1 < picture.width and y + 1 < picture.height:
                out.put(x + 1, y + 1, WHITE)
    for y in range(picture.height):
        for x in range(picture.width):
            if dark[y][x]:
                out.put(x, y, BTN_SHADOW)
    return out


def vertical(top, bottom, y0, y1):
    """Paint that runs from one colour at y0 to another at y1."""
    def paint(_x, y):
        return mix(top, bottom, max(0.0, min(1.0, (y - y0) / (y1 - y0))))
    return paint


# ----------------------------------------------------------------------------- the Orvane mark

def draw_mark(canvas, cx, cy, r, on_dark=False):
    """The mark centred at (cx, cy) with outer radius r: a ring, lit from the top left, around an
    orange point on white. on_dark draws the ring white and leaves the dark ground between ring
    and point. Below a radius of 12 the inner edges go and the point grows, so that the three
    parts stay apart at 16 x 16."""
    small = r < 12
    ring_in = r * 0.56
    dot = r * (0.34 if small else 0.30)
    edge = max(1.0, r / 14)
    lit = vertical((255, 186, 90), BRAND_ORANGE, cy - dot, cy + dot)
    if on_dark:
        canvas.fill(Circle(cx, cy, r) - Circle(cx, cy, ring_in), WHITE)
    else:
        canvas.fill(Circle(cx, cy, r), BRAND_BLUE_DARK)
        canvas.fill(Circle(cx, cy, r - edge) - Circle(cx, cy, ring_in),
                    vertical(BRAND_BLUE_LIGHT, BRAND_BLUE, cy - r, cy + r * 0.6))
        canvas.fill(Circle(cx, cy, ring_in if small else ring_in - edge), WHITE)
    if small:
        canvas.fill(Circle(cx, cy, dot), lit)
        return
    canvas.fill(Circle(cx, cy, dot), BRAND_ORANGE_DARK if not on_dark else BRAND_ORANGE)
    canvas.fill(Circle(cx, cy, dot - edge), lit)


# ---------------------------------------------------------------------------------- lettering
# Capitals of a plain geometric face, strokes on a cap height of 1 (y down), width in the second
# field. Round ends; the joins are as round as the strokes.

def _bowl(top, bottom):
    mid_r = (bottom - top) / 2
    return [("line", 0, top, 0.30, top), ("arc", 0.30, top + mid_r, mid_r, -90, 90),
            ("line", 0.30, bottom, 0, bottom)]


LETTERS = {
    "O": (1.00, [("ellipse", 0.50, 0.5, 0.50, 0.5)]),
    "R": (0.64, [("line", 0, 0, 0, 1)] + _bowl(0, 0.54) + [("line", 0.26, 0.54, 0.64, 1)]),
    "V": (0.82, [("line", 0, 0, 0.41, 1), ("line", 0.41, 1, 0.82, 0)]),
    "A": (0.86, [("line", 0, 1, 0.43, 0), ("line", 0.43, 0, 0.86, 1), ("line", 0.17, 0.68, 0.69, 0.68)]),
    "N": (0.72, [("line", 0, 1, 0, 0), ("line", 0, 0, 0.72, 1), ("line", 0.72, 1, 0.72, 0)]),
    "E": (0.56, [("line", 0.56, 0, 0, 0), ("line", 0, 0, 0, 1), ("line", 0, 1, 0.56, 1),
                 ("line", 0, 0.5, 0.48, 0.5)]),
    "P": (0.60, [("line", 0, 0, 0, 1)] + _bowl(0, 0.56)),
    "L": (0.52, [("line", 0, 0, 0, 1), ("line", 0, 1, 0.52, 1)]),
    " ": (0.40, []),
}


class _EllipseStroke(Shape):
    def __init__(self, cx, cy, rx, ry, width):
        self.outer = Ellipse(cx, cy, rx + width / 2, ry + width / 2)
        self.inner = Ellipse(cx, cy, rx - width / 2, ry - width / 2)
        self.box = self.outer.box

    def inside(self, x, y):
        return self.outer.inside(x, y) and not self.inner.inside(x, y)


def lettering(text, x, y, height, weight=0.16, spacing=0.22):
    """A shape of capitals whose strokes run from y to y + height (their round ends reach half a
    stroke beyond). Returns (shape, width of the text)."""
    w = weight * height
    parts = []
    pen = x + w / 2
    for ch in text:
        advance, strokes = LETTERS[ch]
        for s in strokes:
            kind = s[0]
            if kind == "line":
                parts.append(Line(pen + s[1] * height, y + s[2] * height, pen + s[3] * height,
                                  y + s[4] * height, w))
            elif kind == "arc":
                parts.append(Arc(pen + s[1] * height, y + s[2] * height, s[3] * height, s[4], s[5], w))
            else:
                parts.append(_EllipseStroke(pen + s[1] * height, y + s[2] * height, s[3] * height,
                                            s[4] * height, w))
        pen += advance * height + spacing * height + w
    width = pen - x - spacing * height - w / 2
    return (Union(*parts) if parts else None), width


def text_width(text, height, weight=0.16, spacing=0.22):
    return lettering(text, 0, 0, height, weight, spacing)[1]


# ------------------------------------------------------------------------------------- writers

def _bgr_rows(canvas, ground):
    """24-bit rows, bottom row first, each padded to four bytes."""
    pad = (4 - canvas.width * 3 % 4) % 4
    rows = []
    for y in reversed(range(canvas.height)):
        row = bytearray()
        for x in range(canvas.width):
            r, g, b = canvas.pixels[y][x] or ground
            row += bytes((b, g, r))
        rows.append(bytes(row) + b"\0" * pad)
    return b"".join(rows)


def bmp_bytes(canvas):
    """A 24-bit device-independent bitmap file; transparent pixels in the mask colour."""
    bits = _bgr_rows(canvas, MAGENTA)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    return head + info + bits


def _icon_image(canvas):
    colour = _bgr_rows(canvas, BLACK)  # black under the mask leaves the screen as it is
    mask_row = (canvas.width + 31) // 32 * 4
    mask = bytearray()
    for y in reversed(range(canvas.height)):
        row = bytearray(mask_row)
        for x in range(canvas.width):
            if canvas.pixels[y][x] is None:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height * 2, 1, 24, 0,
                       len(colour) + len(mask), 0, 0, 0, 0)
    return info + colour + bytes(mask)


def ico_bytes(canvases):
    """An icon file with one 24-bit image and its mask per canvas (square, up to 255 pixels)."""
    images = [_icon_image(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, image in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.width, c.height, 0, 0, 1, 24, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def ppm_bytes(canvas, ground=WHITE):
    body = bytearray()
    for row in canvas.pixels:
        for c in row:
            body += bytes(c or ground)
    return b"P6\n%d %d\n255\n" % (canvas.width, canvas.height) + bytes(body)


def save(folder, files):
    """Writes {file name: bytes} into the folder, which is made when missing."""
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
