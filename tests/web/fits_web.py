#!/usr/bin/python3
"""The web page's texts fit their controls under each font hinting a desktop offers (none,
slight, medium, full), in one browser engine: every box's caption, label and field text lies
within its control, and every control within the window (inside its panels' bevel), whose
client area stays 296 pixels wide.

The hinting is set as a desktop sets it: by an XSETTINGS daemon on the X display
(xsettingsd, with Xft/Hinting and Xft/HintStyle), which the browser reads from its window
there (Chromium and Firefox with a window, not headless; WebKitGTK's MiniBrowser as always).
Runs on the display in DISPLAY (tests/support/with-display gives one).

    fits_web.py [--engine chromium|firefox|webkit] [--skip-missing] PAGE_DIR

Exit status 0 only if every setting passed; with --skip-missing, 77 (CTest's skipped) when the
page is not built, or the browser, xsettingsd or the display is missing.
"""

import argparse
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "support"))
import browser  # noqa: E402
import e2e_web  # noqa: E402
import scenarios  # noqa: E402
from scenarios import CLIENT_SIZE, expect  # noqa: E402

# Xft/Hinting, Xft/HintStyle for each setting.
HINTING = [("none", 0, "hintnone"), ("slight", 1, "hintslight"), ("medium", 1, "hintmedium"),
           ("full", 1, "hintfull")]

# Each text against its control, in the page's pixels: [what, text's left, right, control's
# left, right]; the client area's right edge; each text as its font draws it unnarrowed (the
# canvas's measure at the window's size, which hinting rounds), for the report.
MEASURE = r"""
(() => {
  const extent = (el) => { const range = document.createRange(); range.selectNodeContents(el);
                           return range.getBoundingClientRect(); };
  const out = [];
  for (const box of E2E.bits()) {
    const caption = box.querySelector('.qw-caption'), r = extent(caption);
    const b = box.getBoundingClientRect();
    out.push([caption.textContent, r.left, r.right, b.left, b.right]);
  }
  for (const label of document.querySelectorAll('.qw-label')) {
    const r = extent(label), b = label.getBoundingClientRect();
    out.push([label.textContent, r.left, r.right, b.left, b.right]);
  }
  for (const field of E2E.fields()) {
    // A field's text is wider than the field where it scrolls.
    const b = field.getBoundingClientRect();
    out.push(['field ' + field.value, b.right - field.scrollWidth, b.right, b.left, b.right]);
  }
  const client = document.querySelector('.qw-window .qw-client').getBoundingClientRect();
  const caption = E2E.bits()[0].querySelector('.qw-caption').textContent;
  return {texts: out, clientRight: client.right, clientWidth: client.width,
          drawn: QW_FIT.widthsOf(caption, QW.scale)};
})()
"""


def settings_owned():
    """Whether an XSETTINGS daemon serves the display's first screen."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XInternAtom.restype = ctypes.c_ulong
    x.XGetSelectionOwner.restype = ctypes.c_ulong
    display = x.XOpenDisplay(None)
    if not display:
        return False
    try:
        atom = x.XInternAtom(ctypes.c_void_p(display), b"_XSETTINGS_S0", 0)
        return x.XGetSelectionOwner(ctypes.c_void_p(display), ctypes.c_ulong(atom)) != 0
    finally:
        x.XCloseDisplay(ctypes.c_void_p(display))


class Hinting:
    """The display's font hinting, served by an xsettingsd of the test's own."""

    def __init__(self, hinting, style):
        self.dir = tempfile.mkdtemp(prefix="quillet-hinting.")
        conf = os.path.join(self.dir, "xsettingsd.conf")
        with open(conf, "w") as f:
            f.write("Xft/Antialias 1\nXft/Hinting %d\nXft/HintStyle \"%s\"\nXft/RGBA \"none\"\n"
                    % (hinting, style))
        self.daemon = subprocess.Popen(["xsettingsd", "-c", conf], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        scenarios.wait_for(settings_owned, "the XSETTINGS daemon", 10)

    def close(self):
        self.daemon.terminate()
        self.daemon.wait(timeout=10)
        scenarios.wait_for(lambda: not settings_owned(), "the XSETTINGS daemon gone", 10)
        shutil.rmtree(self.dir, ignore_errors=True)


def start_browser(engine):
    if engine == "chromium":
        return browser.Browser(headless=False)
    if engine == "firefox":
        return browser.Firefox(headless=False)
    return browser.WebKit()


def check(q, problems):
    m = q.page.evaluate(MEASURE)
    expect(m["clientWidth"], CLIENT_SIZE[0], "the client area's width")
    # Inside the panels' bevel, the window's last column of pixels.
    inside = m["clientRight"] - 1
    for text, left, right, control_left, control_right in m["texts"]:
        # Half a pixel's grace: a text's extent is fractional, its control's edge whole.
        if left < control_left - 0.5 or right > min(control_right, inside) + 0.5 or \
                control_right > m["clientRight"]:
            problems.append("%r: from %.2f to %.2f, its control from %.2f to %.2f (the "
                            "window's inside to %.2f)" % (text, left, right, control_left,
                                                          control_right, inside))
    return m["drawn"]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", choices=sorted(browser.ENGINES), default="chromium")
    parser.add_argument("--skip-missing", action="store_true")
    parser.add_argument("page_dir")
    args = parser.parse_args(argv)
    missing = browser.missing_for(browser.ENGINES[args.engine], args.page_dir)
    if not missing and not os.environ.get("DISPLAY"):
        missing = "no X display (tests/support/with-display gives one)"
    if not missing and not shutil.which("xsettingsd"):
        missing = "no xsettingsd (Debian's xsettingsd; scripts/deps.sh installs it)"
    if missing:
        print("SKIPPED: " + missing, flush=True)
        return 77 if args.skip_missing else 2

    server = browser.StaticServer(os.path.abspath(args.page_dir))
    failed = 0
    try:
        for name, hinting, style in HINTING:
            print("[ RUN  ] hinting %s" % name, flush=True)
            problems = []
            settings = Hinting(hinting, style)
            try:
                b = start_browser(args.engine)
                if name == "none":
                    print("%s: %s" % (args.engine, b.version()), flush=True)
                try:
                    q = e2e_web.Quillet(b, server.url + "index.html")
                    q.page.evaluate("document.fonts.ready.then(() => true)", await_promise=True)
                    drawn, designed = check(q, problems)
                    print("  bit 0's caption: %.2f px as drawn, %.2f as designed"
                          % (drawn, designed), flush=True)
                finally:
                    b.close()
            except Exception as e:  # a broken step: reported, and the next setting runs
                problems.append(str(e) if isinstance(e, scenarios.Failure) else repr(e))
            finally:
                settings.close()
            if problems:
                failed += 1
                print("[ FAIL ] hinting %s:\n  %s" % (name, "\n  ".join(problems)), flush=True)
            else:
                print("[  OK  ] hinting %s" % name, flush=True)
    finally:
        server.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
