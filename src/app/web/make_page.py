#!/usr/bin/env python3
"""Finishes the web page in a build folder: copies the page's own files there beside what the
compiler and the icon script made, marks the build with a hash of all of it, and writes the
page (index.html) and its service worker (sw.js) for that build.

The page comes with the window in its start state, which the built program makes itself
(prerender.js, run with NODE): its markup goes into index.html, where it stands, and its style
at the end of quillet.css. The script that holds what the user does to it until the program
runs (hold.js) goes into the page too, and after the window the script that fits its
captions to their controls before the first paint (FIT_SCRIPT, the peers' page/fit.js), each
named in the page's policy by its hash.

The page's own icon is in the page itself (quillet-16.png as a data: address), so that no file
the window does not need is fetched beside the module on a first visit. Each file that
compresses is written gzipped beside itself too (NAME.gz, level 9, no time stamp), once it has
its final contents, for the hosts that serve a file's precompressed copy to a browser that takes
gzip.

The mark is the first 16 hex digits of a SHA-256 over every file of the page but those two
(the page's template included): any change to any of them is a new build, with a cache of its
own. sw.js lists each file with its own SHA-256, which it checks as it caches them.

    make_page.py SOURCE_DIR BUILD_DIR NODE
"""

import base64
import gzip
import hashlib
import html
import json
import os
import shutil
import subprocess
import sys

COPIED = ("start.js", "manifest.webmanifest")
# Named with the build's mark wherever the page loads them: the script and the module of one
# page are always of one build.
MARKED = ("start.js", "quillet.js", "quillet.wasm")
ICONS = ("quillet.ico", "quillet-16.png", "quillet-24.png", "quillet-32.png", "quillet-48.png",
         "quillet-64.png", "quillet-192.png", "quillet-512.png", "quillet-maskable-512.png")
FILES = COPIED + ("quillet.css", "quillet.js", "quillet.wasm") + ICONS
PAGE_ICON = "quillet-16.png"
# What gzip makes smaller (the PNG files are compressed already).
COMPRESSED = (".html", ".js", ".css", ".webmanifest", ".wasm", ".ico")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def write_gzipped(out, names):
    for name in names:
        if not name.endswith(COMPRESSED):
            continue
        with open(os.path.join(out, name), "rb") as f:
            data = f.read()
        write_if_changed(os.path.join(out, name + ".gz"), gzip.compress(data, 9, mtime=0))


def script_hash(script):
    """What names an inline script in the page's policy."""
    return "sha256-" + base64.b64encode(hashlib.sha256(script.encode("utf-8")).digest()).decode()


def main(argv):
    source, out, node, fit_script = argv
    for name in COPIED:
        shutil.copyfile(os.path.join(source, name), os.path.join(out, name))
    window = json.loads(subprocess.run([node, os.path.join(source, "prerender.js"), out],
                                       check=True, stdout=subprocess.PIPE).stdout)
    with open(os.path.join(source, "quillet.css"), encoding="utf-8") as f:
        style = f.read()
    write_if_changed(os.path.join(out, "quillet.css"),
                     style + "/* The window's own style, and where its controls stand. */\n" +
                     window["style"] + "\n")
    with open(os.path.join(source, "hold.js"), encoding="utf-8") as f:
        hold = f.read()
    with open(fit_script, encoding="utf-8") as f:
        fit = f.read()
    with open(os.path.join(source, "index.html"), encoding="utf-8") as f:
        page = f.read()
    page = (page.replace("@QUILLET_HOLD_HASH@", script_hash(hold)).replace("@QUILLET_HOLD@", hold)
            .replace("@QUILLET_FIT_HASH@", script_hash(fit)).replace("@QUILLET_FIT@", fit)
            .replace("@QUILLET_WINDOW@", window["markup"])
            .replace("@QUILLET_TITLE@", html.escape(window["title"])))
    with open(os.path.join(source, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    digests = {name: sha256(os.path.join(out, name)) for name in FILES}
    whole = hashlib.sha256(page.encode("utf-8"))
    for name in FILES:
        whole.update(("%s %s\n" % (name, digests[name])).encode("utf-8"))
    build = whole.hexdigest()[:16]

    with open(os.path.join(out, PAGE_ICON), "rb") as f:
        icon = "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")
    page = page.replace("@QUILLET_BUILD@", build).replace("@QUILLET_ICON@", icon)
    write_if_changed(os.path.join(out, "index.html"), page)
    listed = {"index.html": hashlib.sha256(page.encode("utf-8")).hexdigest()}
    for name in FILES:
        listed[name + ("?build=" + build if name in MARKED else "")] = digests[name]
    worker = worker.replace("@QUILLET_BUILD@", build).replace(
        "@QUILLET_FILES@", json.dumps(listed, indent=2))
    write_if_changed(os.path.join(out, "sw.js"), worker)
    write_gzipped(out, ("index.html", "sw.js") + FILES)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
