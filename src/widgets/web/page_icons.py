#!/usr/bin/env python3
"""Writes the application icon for a page of the web backend, drawn by res/icon/make_icon.py.

The page's icon (quillet.ico, every size the artwork is drawn in, as the Windows build has
it) and the 16-pixel image that the window's title bar shows (quillet-16.png). Nothing drawn is
committed: the script is the one source of the artwork.

    page_icons.py MAKE_ICON.py OUTPUT_DIR
"""

import importlib.util
import os
import sys


def main(argv):
    make_icon_path, out = argv
    spec = importlib.util.spec_from_file_location("make_icon", make_icon_path)
    make_icon = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(make_icon)
    os.makedirs(out, exist_ok=True)
    make_icon.main([os.path.join(out, "quillet.ico")])
    with open(os.path.join(out, "quillet-16.png"), "wb") as f:
        f.write(make_icon.png_image(make_icon.draw(16)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
