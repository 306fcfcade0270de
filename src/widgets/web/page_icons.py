#!/usr/bin/env python3
"""Writes the application icon for a page of the web backend, drawn by res/icon/make_icon.py.

The page's icon (quillet.ico, the artwork at the sizes that browsers show a page's icon in:
16, 24, 32 and 48 pixels; the Windows icon's larger images would only make every visit fetch
some 290 KiB more) and the 16-pixel image that the window's title bar shows (quillet-16.png).
Nothing drawn is committed: the script is the one source of the artwork.

    page_icons.py MAKE_ICON.py OUTPUT_DIR
"""

import importlib.util
import os
import sys

PAGE_SIZES = (16, 24, 32, 48)


def main(argv):
    make_icon_path, out = argv
    module_spec = importlib.util.spec_from_file_location("make_icon", make_icon_path)
    make_icon = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(make_icon)
    os.makedirs(out, exist_ok=True)
    images = [(size, 32, make_icon.dib_image(make_icon.draw(size))) for size in PAGE_SIZES]
    with open(os.path.join(out, "quillet.ico"), "wb") as f:
        f.write(make_icon.ico_file(images))
    with open(os.path.join(out, "quillet-16.png"), "wb") as f:
        f.write(make_icon.png_image(make_icon.draw(16)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
