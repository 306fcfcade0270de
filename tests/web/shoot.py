#!/usr/bin/python3
"""Takes the picture of the web page's window as it starts: its client area, in headless
Chromium, as the README shows it beside the native builds' (scripts/screenshots).

    shoot.py PAGE_DIR PNG
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

CLIENT = ("(() => { const r = document.querySelector('.qw-window:not([hidden]) .qw-client')"
          ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")


def main(argv):
    page_dir, png = argv
    server = browser.StaticServer(os.path.abspath(page_dir))
    try:
        with browser.Browser() as b:
            page = b.new_page(server.url + "index.html")
            b.call("Target.activateTarget", targetId=page.target_id)
            # Shown, with the first field focused, and the fonts in.
            page.wait_for("document.querySelector('.qw-window:not([hidden])') &&"
                          " document.activeElement.classList.contains('qw-field')",
                          "the window", timeout=30)
            page.evaluate("document.fonts.ready.then(() => true)", await_promise=True)
            x, y, width, height = page.evaluate(CLIENT)
            clip = dict(x=x, y=y, width=width, height=height)
            # Painted once two pictures in a row are the same.
            last = None
            deadline = time.monotonic() + 30
            while True:
                page.screenshot(png, clip)
                with open(png, "rb") as f:
                    now = f.read()
                if now == last:
                    break
                if time.monotonic() > deadline:
                    print("shoot.py: the page never stopped changing", file=sys.stderr)
                    return 1
                last = now
                time.sleep(0.1)
    finally:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
