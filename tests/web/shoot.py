#!/usr/bin/python3
"""Takes the picture of the web page's window as it starts: its client area, in headless
Chromium, as the README shows it beside the native builds' (scripts/screenshots); with
--phone, the whole screen of a phone of 390x844 at a device pixel ratio of 3, upright
(portrait) or on its side (landscape), with a touch screen; with --dark, in the system's dark
colour scheme, and with --forced-colors, under forced colours (a high-contrast theme), each as
Chromium's media emulation gives it (the whole window, with its frame and title bar).

    shoot.py [--phone portrait|landscape] [--dark] [--forced-colors] PAGE_DIR PNG
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

AREA = ("(() => { const r = document.querySelector(%r)"
        ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
CLIENT = AREA % ".qw-window:not([hidden]) .qw-client"
# The whole window, its frame and title bar too: how the colours meet it.
WINDOW = AREA % ".qw-window:not([hidden])"


PHONE = {"portrait": (390, 844), "landscape": (844, 390)}


def main(argv):
    phone = None
    features = []
    while argv[0].startswith("--"):
        if argv[0] == "--phone":
            phone, argv = PHONE[argv[1]], argv[1:]
        elif argv[0] == "--dark":
            features.append(dict(name="prefers-color-scheme", value="dark"))
        elif argv[0] == "--forced-colors":
            features.append(dict(name="forced-colors", value="active"))
        else:
            print("shoot.py: unknown option %s" % argv[0], file=sys.stderr)
            return 2
        argv = argv[1:]
    page_dir, png = argv
    server = browser.StaticServer(os.path.abspath(page_dir))
    try:
        with browser.Browser() as b:
            page = b.new_page()
            if features:
                page.call("Emulation.setEmulatedMedia", features=features)
            if phone:
                page.call("Emulation.setDeviceMetricsOverride", width=phone[0],
                          height=phone[1], deviceScaleFactor=3, mobile=True)
                page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            page.call("Page.navigate", url=server.url + "index.html")
            b.call("Target.activateTarget", targetId=page.target_id)
            # The program running in the window (fitted to a phone's viewport by then), the
            # first field focused, and the fonts in.
            page.wait_for("document.documentElement &&"
                          " document.documentElement.dataset.takenOver === 'true' &&"
                          " document.activeElement.classList.contains('qw-field')",
                          "the window", timeout=30)
            page.evaluate("document.fonts.ready.then(() => true)", await_promise=True)
            x, y, width, height = page.evaluate(WINDOW if features else CLIENT)
            clip = None if phone else dict(x=x, y=y, width=width, height=height)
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
