#!/usr/bin/env python3
"""Draws Quillet's application icon and writes it as res/quillet.ico.

The artwork is a bank of DIP switches on a rounded blue tile: each switch is one bit of a
decoder CV, lit amber and thrown up when set. The tile shows CV29 = 38 (bits 1, 2 and 5: long
address, 28 speed steps, analogue running), bit 0 on the left. At 16 and 24 pixels there is
room for only four switches, so those show bits 0-3; every size has its own pixel-snapped
layout so that the switch edges fall on pixel boundaries and stay crisp.

Shapes are anti-aliased by supersampling: coverage is counted on an 8x8 grid of sample points
per pixel, with integer arithmetic, so the output is the same byte for byte on every run.

The .ico holds 16, 24, 32, 48, 64, 96, 128 and 192 pixel images as 32-bit BGRA DIBs with a
1-bit AND mask, and the 256 pixel image as PNG, in that order.

    make_icon.py [OUTPUT.ico] [--preview DIR]

OUTPUT defaults to res/quillet.ico beside this folder; --preview also writes each size as a
PNG into DIR for looking at.
"""

import argparse
import os
import struct
import sys
import zlib

SAMPLES = 8  # per pixel along each axis

# CV29 = 38, bit 0 first.
BITS = [(38 >> i) & 1 for i in range(8)]

OUTLINE = (0x16, 0x34, 0x5A)
BODY_TOP = (0x4C, 0x92, 0xDB)
BODY_BOTTOM = (0x27, 0x5E, 0xA6)
HIGHLIGHT = (0x8C, 0xBD, 0xF0)
SLOT = (0x0C, 0x19, 0x2B)
BANK = (0x1A, 0x3F, 0x70)
ON_KNOB = (0xFF, 0xC4, 0x2E)
ON_KNOB_LIGHT = (0xFF, 0xE6, 0x93)
ON_KNOB_SHADE = (0xD2, 0x93, 0x10)
OFF_KNOB = (0xA9, 0xB7, 0xC9)
OFF_KNOB_LIGHT = (0xDC, 0xE4, 0xEE)
OFF_KNOB_SHADE = (0x7D, 0x8C, 0x9F)

# Per size: the tile (x0, y0, x1, y1, corner radius, outline width), whether it gets a highlight
# line under its top edge, the switch count, the first slot's left edge, slot width and gap,
# the slots' top and bottom, the knob's inset in the slot (across, along) and its length, and
# the knob's bevel (0 for none).
LAYOUTS = {
    16: dict(tile=(0, 0, 15, 15, 3, 1), shine=False, bank=None, count=4, x=2, w=2, gap=1,
             y=(3, 12), inset=(0, 0), knob=4, bevel=0),
    24: dict(tile=(0, 0, 24, 24, 4, 1), shine=False, bank=None, count=4, x=3, w=3, gap=2,
             y=(5, 19), inset=(0, 0), knob=6, bevel=0),
    32: dict(tile=(0, 0, 31, 31, 5, 1), shine=True, bank=None, count=8, x=4, w=2, gap=1,
             y=(8, 23), inset=(0, 0), knob=6, bevel=0),
    48: dict(tile=(0, 0, 48, 48, 8, 1), shine=True, bank=(2, 1), count=8, x=5, w=3, gap=2,
             y=(12, 36), inset=(0, 1), knob=10, bevel=0),
    64: dict(tile=(1, 1, 63, 63, 10, 2), shine=True, bank=(3, 2), count=8, x=9, w=4, gap=2,
             y=(16, 48), inset=(1, 1), knob=13, bevel=1),
    96: dict(tile=(2, 2, 94, 94, 15, 2), shine=True, bank=(4, 3), count=8, x=10, w=6, gap=4,
             y=(24, 72), inset=(1, 1), knob=20, bevel=2),
    128: dict(tile=(3, 3, 125, 125, 20, 3), shine=True, bank=(5, 4), count=8, x=14, w=9, gap=4,
              y=(32, 96), inset=(2, 2), knob=26, bevel=2),
    192: dict(tile=(4, 4, 188, 188, 30, 4), shine=True, bank=(8, 6), count=8, x=19, w=14, gap=6,
              y=(48, 144), inset=(2, 3), knob=40, bevel=3),
    256: dict(tile=(6, 6, 250, 250, 40, 5), shine=True, bank=(10, 8), count=8, x=28, w=18, gap=8,
              y=(64, 192), inset=(3, 4), knob=52, bevel=4),
}

SIZES = [16, 24, 32, 48, 64, 96, 128, 192, 256]


class Canvas:
    """Premultiplied RGBA floats in [0, 1]; only +, -, * and / are used, so results repeat."""

    def __init__(self, size):
        self.size = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def fill_rounded_rect(self, x0, y0, x1, y1, radius, colour, bottom_colour=None):
        """Fills [x0, x1) x [y0, y1) with corners of the given radius (all in pixels).

        With bottom_colour the fill is a vertical gradient from colour at the top.
        """
        n = SAMPLES
        s = 2 * n  # sample coordinates are in units of 1/(2n) pixel, sample k of a pixel at 2k+1
        ax0, ay0, ax1, ay1, r = x0 * s, y0 * s, x1 * s, y1 * s, radius * s
        for v in (ax0, ay0, ax1, ay1, r):
            assert v == int(v), "geometry must be a multiple of 1/(2*SAMPLES) pixel"
        ax0, ay0, ax1, ay1, r = int(ax0), int(ay0), int(ax1), int(ay1), int(r)
        rr = r * r

        def inside(x, y):
            if x < ax0 or x >= ax1 or y < ay0 or y >= ay1:
                return False
            cx = min(max(x, ax0 + r), ax1 - r)
            cy = min(max(y, ay0 + r), ay1 - r)
            dx, dy = x - cx, y - cy
            return dx * dx + dy * dy <= rr

        px0, py0 = int(x0), int(y0)
        px1, py1 = -int(-x1 // 1), -int(-y1 // 1)
        full = n * n
        for py in range(max(py0, 0), min(py1, self.size)):
            if bottom_colour is None:
                rgb = colour
            else:
                t = (py + 0.5 - y0) / (y1 - y0)
                rgb = tuple(c + (b - c) * t for c, b in zip(colour, bottom_colour))
            for px in range(max(px0, 0), min(px1, self.size)):
                bx, by = px * s, py * s
                # The shape is convex: if every sample corner is in, the whole pixel is.
                if (inside(bx + 1, by + 1) and inside(bx + s - 1, by + 1)
                        and inside(bx + 1, by + s - 1) and inside(bx + s - 1, by + s - 1)):
                    count = full
                else:
                    count = 0
                    for j in range(n):
                        y = by + 2 * j + 1
                        for i in range(n):
                            if inside(bx + 2 * i + 1, y):
                                count += 1
                if count:
                    self._over(px, py, rgb, count / full)

    def _over(self, px, py, rgb, alpha):
        d = self.px[py * self.size + px]
        keep = 1.0 - alpha
        for c in range(3):
            d[c] = rgb[c] / 255.0 * alpha + d[c] * keep
        d[3] = alpha + d[3] * keep

    def rgba_rows(self):
        """Rows top to bottom of straight (not premultiplied) 8-bit RGBA tuples."""
        rows = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                r, g, b, a = self.px[y * self.size + x]
                a8 = int(a * 255.0 + 0.5)
                if a8 == 0:
                    row.append((0, 0, 0, 0))
                    continue
                row.append(tuple(min(255, int(c / a * 255.0 + 0.5)) for c in (r, g, b)) + (a8,))
            rows.append(row)
        return rows


def draw(size):
    lay = LAYOUTS[size]
    canvas = Canvas(size)
    x0, y0, x1, y1, radius, ol = lay["tile"]
    canvas.fill_rounded_rect(x0, y0, x1, y1, radius, OUTLINE)
    canvas.fill_rounded_rect(x0 + ol, y0 + ol, x1 - ol, y1 - ol, radius - ol,
                             BODY_TOP, BODY_BOTTOM)
    if lay["shine"]:
        # A lighter line just inside the top edge, stopping short of the corners.
        canvas.fill_rounded_rect(x0 + radius, y0 + ol, x1 - radius, y0 + 2 * ol, 0, HIGHLIGHT)

    sy0, sy1 = lay["y"]
    if lay["bank"]:
        # The switch housing: a darker plate around the slots.
        pad, bank_radius = lay["bank"]
        bx0 = lay["x"] - pad
        bx1 = lay["x"] + lay["count"] * (lay["w"] + lay["gap"]) - lay["gap"] + pad
        canvas.fill_rounded_rect(bx0, sy0 - pad, bx1, sy1 + pad, bank_radius, BANK)
    across, along = lay["inset"]
    knob = lay["knob"]
    bevel = lay["bevel"]
    for i in range(lay["count"]):
        sx0 = lay["x"] + i * (lay["w"] + lay["gap"])
        sx1 = sx0 + lay["w"]
        canvas.fill_rounded_rect(sx0, sy0, sx1, sy1, 0, SLOT)
        on = BITS[i]
        ky0 = sy0 + along if on else sy1 - along - knob
        ky1 = ky0 + knob
        kx0, kx1 = sx0 + across, sx1 - across
        face, light, shade = ((ON_KNOB, ON_KNOB_LIGHT, ON_KNOB_SHADE) if on
                              else (OFF_KNOB, OFF_KNOB_LIGHT, OFF_KNOB_SHADE))
        canvas.fill_rounded_rect(kx0, ky0, kx1, ky1, 0, face)
        if bevel:
            canvas.fill_rounded_rect(kx0, ky0, kx1, ky0 + bevel, 0, light)
            canvas.fill_rounded_rect(kx0, ky1 - bevel, kx1, ky1, 0, shade)
    return canvas.rgba_rows()


def dib_image(rows):
    """A 32-bit ICO image: BITMAPINFOHEADER (height doubled), BGRA rows bottom-up, AND mask."""
    size = len(rows)
    mask_stride = (size + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                         size * size * 4 + mask_stride * size, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:  # fully transparent: the mask lets the background through
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def png_image(rows):
    size = len(rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for pixel in row:
            raw += bytes(pixel)
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def ico_file(images):
    """images: (size, bits per pixel, encoded image) in directory order."""
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, bpp, data in images:
        dim = 0 if size == 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, bpp, len(data), offset)
        offset += len(data)
    for _, _, data in images:
        out += data
    return bytes(out)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Write Quillet's application icon.")
    parser.add_argument("output", nargs="?", default=os.path.join(here, "..", "quillet.ico"))
    parser.add_argument("--preview", metavar="DIR", help="also write each size as DIR/icon-N.png")
    args = parser.parse_args(argv)

    images = []
    for size in SIZES:
        rows = draw(size)
        if args.preview:
            os.makedirs(args.preview, exist_ok=True)
            with open(os.path.join(args.preview, "icon-%d.png" % size), "wb") as f:
                f.write(png_image(rows))
        if size == 256:
            images.append((size, 32, png_image(rows)))
        else:
            images.append((size, 32, dib_image(rows)))
    with open(args.output, "wb") as f:
        f.write(ico_file(images))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
