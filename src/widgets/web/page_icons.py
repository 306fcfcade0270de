#!/usr/bin/env python3
"""Writes the application icon for a page of the web backend, drawn by res/icon/make_icon.py.

The page's icon (quillet.ico, the artwork at the sizes that browsers show a page's icon in:
16, 24, 32 and 48 pixels; the Windows icon's larger images would only make every visit fetch
some 290 KiB more); the images of the window's title bar, 16 pixels in the page's own units at
1 to 4 device pixels to each (quillet-16.png to quillet-64.png); and the installed app's
icons: 192 and 512 pixels, and a maskable 512 whose artwork stands inside the circle that any
mask keeps, on a tile of the artwork's outline colour. Nothing drawn is committed: the script
is the one source of the artwork.

    page_icons.py MAKE_ICON.py OUTPUT_DIR
"""

import importlib.util
import os
import sys

PAGE_SIZES = (16, 24, 32, 48)
TITLE_BAR_SIZES = (16, 24, 32, 48, 64)


def doubled(rows):
    """Every pixel as two by two: the largest drawn size at 512 pixels, edges kept crisp."""
    out = []
    for row in rows:
        wide = [pixel for pixel in row for _ in (0, 1)]
        out += [wide, list(wide)]
    return out


def maskable(rows, size, background):
    """rows centred on a square tile of size pixels filled with background: the artwork's
    corners stay within the safe circle (a radius of 40 per cent of the tile) of any mask."""
    inset = (size - len(rows)) // 2
    tile = [[background + (255,)] * size for _ in range(size)]
    for y, row in enumerate(rows):
        for x, (r, g, b, a) in enumerate(row):
            br, bg, bb, _ = tile[y + inset][x + inset]
            tile[y + inset][x + inset] = tuple((c * a + d * (255 - a) + 127) // 255
                                               for c, d in ((r, br), (g, bg), (b, bb))) + (255,)
    return tile


def main(argv):
    make_icon_path, out = argv
    module_spec = importlib.util.spec_from_file_location("make_icon", make_icon_path)
    make_icon = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(make_icon)
    os.makedirs(out, exist_ok=True)
    images = [(size, 32, make_icon.dib_image(make_icon.draw(size))) for size in PAGE_SIZES]
    with open(os.path.join(out, "quillet.ico"), "wb") as f:
        f.write(make_icon.ico_file(images))
    drawn = {size: make_icon.draw(size) for size in set(TITLE_BAR_SIZES + (192, 256))}
    pngs = {"quillet-%d.png" % size: drawn[size] for size in TITLE_BAR_SIZES + (192,)}
    pngs["quillet-512.png"] = doubled(drawn[256])
    pngs["quillet-maskable-512.png"] = maskable(drawn[256], 512, make_icon.OUTLINE)
    for name, rows in pngs.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(make_icon.png_image(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
