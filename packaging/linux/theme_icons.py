#!/usr/bin/env python3
"""Writes the application icon into an icon theme's folders, for installing on Linux.

The images are drawn by res/icon/make_icon.py, the same artwork as the Windows icon and the
GTK window's own icon, at the sizes the hicolor theme is looked up in.

    theme_icons.py MAKE_ICON.py OUTPUT_DIR NAME SIZE...

Writes OUTPUT_DIR/SIZExSIZE/apps/NAME.png for each SIZE, which must be one the artwork has.
"""

import importlib.util
import os
import sys


def main(argv):
    make_icon_path, output, name, *sizes = argv
    module_spec = importlib.util.spec_from_file_location("make_icon", make_icon_path)
    make_icon = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(make_icon)

    for size in map(int, sizes):
        if size not in make_icon.SIZES:
            print("theme_icons.py: the artwork has no %d pixel image" % size, file=sys.stderr)
            return 1
        folder = os.path.join(output, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(make_icon.png_image(make_icon.draw(size)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
