#!/usr/bin/env python3
"""Checks that res/quillet.ico is what res/icon/make_icon.py makes now, and that it holds the
nine images the program ships, each in its required format.

    icon_is_current.py [SOURCE_DIR]

SOURCE_DIR is the repository root (default: two levels above this file).
"""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import icon_format  # noqa: E402


def main(argv):
    root = argv[0] if argv else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    script = os.path.join(root, "res", "icon", "make_icon.py")
    committed_path = os.path.join(root, "res", "quillet.ico")
    failures = []

    with open(committed_path, "rb") as f:
        committed = f.read()
    with tempfile.TemporaryDirectory() as tmp:
        fresh_path = os.path.join(tmp, "quillet.ico")
        subprocess.run([sys.executable, script, fresh_path], check=True)
        with open(fresh_path, "rb") as f:
            fresh = f.read()

    if fresh == committed:
        print("ok    res/quillet.ico is what make_icon.py makes (%d bytes)" % len(committed))
    else:
        at = next((i for i, (a, b) in enumerate(zip(fresh, committed)) if a != b),
                  min(len(fresh), len(committed)))
        failures.append("res/quillet.ico is stale: make_icon.py makes %d bytes, the committed "
                        "file has %d, first difference at byte %d; run res/icon/make_icon.py "
                        "and commit res/quillet.ico" % (len(fresh), len(committed), at))

    try:
        images = icon_format.read_ico(committed)
    except ValueError as e:
        failures.append("res/quillet.ico: %s" % e)
    else:
        found = icon_format.problems(images)
        if found:
            failures += ["res/quillet.ico: %s" % p for p in found]
        else:
            print("ok    res/quillet.ico holds %s" % icon_format.describe(images))

    for failure in failures:
        print("FAIL  " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
