#!/usr/bin/python3
"""The web page as an app, in headless Chromium: installable, under its own strict
Content-Security-Policy, offline after one visit, and taken over cleanly by a new build.

    app_web.py [--skip-missing] [--filter TEXT] PAGE_DIR

Each scenario serves the page from a folder and a port of its own (an origin of its own, so
service workers and caches of one never meet another's). The new-build scenario serves a copy
of the page and makes a new build of it in place with the page's own make_page.py. Exit status
as e2e_web.py's.
"""

import argparse
import base64
import gzip
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "support"))
import browser  # noqa: E402
import e2e_web  # noqa: E402
import scenarios  # noqa: E402
from e2e_web import Quillet, wait_for  # noqa: E402
from scenarios import expect  # noqa: E402

PAGE_SOURCE = os.path.join(here, "..", "..", "src", "app", "web")
FIT_SCRIPT = os.path.join(here, "..", "..", "src", "widgets", "web", "page", "fit.js")

# Every policy violation the page meets, from before its first script.
VIOLATIONS = r"""
window.__violations = [];
document.addEventListener("securitypolicyviolation", function (e) {
  window.__violations.push(e.violatedDirective + " " + (e.blockedURI || e.sample || ""));
});
"""


class App(Quillet):
    """One load of the page from a server of its own, with its reloads."""

    def __init__(self, b, folder):
        self.server = browser.StaticServer(folder)
        self.folder = folder
        super().__init__(b, self.server.url + "index.html", probes=(VIOLATIONS,))

    def reload(self):
        self.page.call("Page.reload")
        wait_for(lambda: self.page.evaluate("document.readyState") != "loading" and
                 self.safe_state().get("window"), "the window after the reload", timeout=30)
        self.wait_until_ready()

    def build(self):
        return self.page.evaluate(
            "document.querySelector('meta[name=quillet-build]').content")

    def loaded(self):
        """The page's script and module as the page fetched them."""
        return sorted(self.page.evaluate(
            "performance.getEntriesByType('resource').map(function (e) { return e.name; })"
            ".filter(function (n) { return /quillet\\.(js|wasm)/.test(n); })"
            ".map(function (n) { return n.split('/').pop(); })"))

    def caches(self):
        return self.page.evaluate("caches.keys().then(function (k) { return k.map("
                                  "function (n) { return n.split(' ').pop(); }); })",
                                  await_promise=True)

    def worker_settled(self):
        """The service worker of the newest build this page knows is active, none waits."""
        return self.page.evaluate(
            "navigator.serviceWorker.getRegistration().then(function (r) {"
            " return !!r && !!r.active && r.active.state === 'activated' && !r.waiting &&"
            " !r.installing; })", await_promise=True)

    def close(self):
        super().close()
        self.server.close()


def scenario_installable(app):
    """Chromium itself finds nothing against installing the page; the manifest names the
    page relatively, and its icons are the sizes it says, the maskable one filled to its
    edges."""
    expect(app.page.call("Page.getInstallabilityErrors")["installabilityErrors"], [],
           "Chromium's installability errors")
    expect(app.page.call("Page.getAppManifest").get("errors"), [], "errors in the manifest")
    with open(os.path.join(app.folder, "manifest.webmanifest")) as f:
        text = json.load(f)
    expect((text["start_url"], text["scope"], text["display"]),
           ("index.html", "./", "standalone"), "start, scope and display")
    expect(bool(text["name"] and text["short_name"] and text["theme_color"]), True,
           "names and a theme colour")
    for icon in text["icons"]:
        with open(os.path.join(app.folder, icon["src"]), "rb") as f:
            data = f.read()
        width, height = struct.unpack(">II", data[16:24])
        expect("%dx%d" % (width, height), icon["sizes"], icon["src"] + "'s size")
    expect(sorted(i["sizes"] + " " + i.get("purpose", "any") for i in text["icons"]),
           ["192x192 any", "512x512 any", "512x512 maskable"], "the icons")


def scenario_strict_policy(app):
    """The page runs under its policy with nothing refused: scripts only from its own files,
    the module compiled and the two inline scripts, the one that holds input until the program
    runs (hold.js) and the one that fits the window's captions (page/fit.js), by their hashes,
    no other inline script and no eval; an inline script put into the
    page does not run."""
    policy = app.page.evaluate(
        "document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
    directives = dict((d.split()[0], d.split()[1:]) for d in policy.split(";") if d.strip())
    inline = []
    for script in (os.path.join(PAGE_SOURCE, "hold.js"), FIT_SCRIPT):
        with open(script, "rb") as f:
            inline.append("'sha256-%s'" % base64.b64encode(hashlib.sha256(f.read()).digest())
                          .decode())
    expect((directives["default-src"], directives["script-src"], directives["object-src"]),
           (["'self'"], ["'self'", "'wasm-unsafe-eval'"] + inline, ["'none'"]),
           "the script policy")
    e2e_web.scenario_long_address(app)
    e2e_web.scenario_bit_click(app)
    expect(app.page.evaluate("window.__violations"), [], "what the policy refused")
    ran = app.page.evaluate(
        "(function () { var s = document.createElement('script');"
        " s.textContent = 'window.__inline = 1'; document.body.appendChild(s);"
        " return window.__inline === 1; })()")
    expect(ran, False, "an inline script ran")
    expect(wait_for(lambda: app.page.evaluate("window.__violations"), "the refusal"),
           ["script-src-elem inline"], "what the policy refused")


def scenario_offline(app):
    """Once visited, the page starts with no server and no network, and works."""
    wait_for(app.worker_settled, "the service worker", timeout=30)
    app.server.close()
    app.page.call("Network.enable")
    app.page.call("Network.emulateNetworkConditions", offline=True, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)
    app.reload()
    expect(app.page.evaluate("navigator.onLine"), False, "the page is offline")
    e2e_web.scenario_start_state(app)
    e2e_web.scenario_long_address(app)


# Screens: (viewport width, height, device pixel ratio, a phone's touch screen or a desktop's
# mouse, whether the window is scaled down to fit).
SCREENS = [
    (390, 844, 3, True, False),   # a phone upright: the window fits as it is
    (844, 390, 3, True, True),    # the same phone on its side: scaled to fit the height
    (320, 568, 2, True, True),    # a small phone: scaled to fit the width
    (800, 400, 2, False, False),  # a short desktop window: never below 1, the page scrolls
]

WINDOW = ("(function () { var w = document.querySelector('.qw-window').getBoundingClientRect();"
          " var icon = document.querySelector('.qw-icon');"
          " return {scale: QW.scale, right: w.right, bottom: w.bottom,"
          " scrolls: document.scrollingElement.scrollHeight > innerHeight ||"
          " document.scrollingElement.scrollWidth > innerWidth,"
          " icon: +/quillet-(\\d+)\\.png$/.exec(icon.currentSrc)[1], iconNeeds: icon.getBoundingClientRect().width *"
          " devicePixelRatio}; })()")


def emulate(page, width, height, ratio, touch):
    page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
              deviceScaleFactor=ratio, mobile=touch)
    page.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5)


def scenario_fits_the_screen(app):
    """On a phone the window scales as a whole to fit the viewport, upright and on its side;
    on a desktop it keeps its size. The title bar's icon has a device pixel for each of its
    pixels at every ratio."""
    for width, height, ratio, touch, scaled in SCREENS:
        what = "%dx%d at %d%s" % (width, height, ratio, " touch" if touch else "")
        emulate(app.page, width, height, ratio, touch)
        app.reload()
        wait_for(lambda: app.page.evaluate("document.querySelector('.qw-icon').complete"),
                 "the icon")
        w = app.page.evaluate(WINDOW)
        expect(w["scale"] < 1, scaled, what + ": scaled down")
        if touch:
            expect((w["right"] <= width, w["bottom"] <= height, w["scrolls"]),
                   (True, True, False), what + ": the window within the viewport")
        else:
            expect(w["scale"], 1, what + ": the scale")
        expect(w["icon"] >= round(w["iconNeeds"]), True,
               what + ": the icon's %d pixels for %.1f" % (w["icon"], w["iconNeeds"]))
    # Turned on its side while it runs, the phone's window fits again, and works.
    emulate(app.page, 390, 844, 3, True)
    app.reload()
    emulate(app.page, 844, 390, 3, True)
    wait_for(lambda: app.page.evaluate(WINDOW)["bottom"] <= 390, "the window to fit again")
    e2e_web.scenario_long_address(app)
    e2e_web.scenario_bit_click(app)


def make_new_build(folder):
    """A new build in place: the script changed, the page marked anew by make_page.py."""
    with open(os.path.join(folder, "quillet.js"), "a") as f:
        f.write("\n// another build\n")
    subprocess.run([sys.executable, os.path.join(PAGE_SOURCE, "make_page.py"), PAGE_SOURCE,
                    folder, shutil.which("nodejs") or shutil.which("node"), FIT_SCRIPT],
                   check=True)


def expect_precompressed(folder, what):
    """Each gzipped copy beside a file is that file as it is now, and every file that
    compresses has one: the page with its window, the style sheet with the window's rules."""
    names = set(os.listdir(folder))
    for name in sorted(names):
        if name.endswith(".gz"):
            with open(os.path.join(folder, name), "rb") as f:
                copy = gzip.decompress(f.read())
            with open(os.path.join(folder, name[:-3]), "rb") as f:
                expect(copy == f.read(), True, what + ": " + name + " is its file's content")
    for name in ("index.html", "sw.js", "quillet.css", "quillet.js", "quillet.wasm"):
        expect(name + ".gz" in names, True, what + ": a gzipped copy of " + name)


def scenario_new_build(app):
    """A new build on the host: the reload that finds it still runs the build the page has
    (served from the cache first); the new one takes over once that page runs, the old
    cache goes, and the next load is the new build, its script and module alike."""
    wait_for(app.worker_settled, "the service worker", timeout=30)
    first = app.build()
    expect(app.caches(), [first], "the caches")
    expect_precompressed(app.folder, "the build")
    make_new_build(app.folder)
    expect_precompressed(app.folder, "the new build")
    app.reload()
    expect(app.build(), first, "the build the reload found in the cache")
    wait_for(lambda: app.caches() == [app.new_build()] and app.worker_settled(),
             "the new build to take over", timeout=30)
    app.reload()
    second = app.build()
    expect((second != first, second), (True, app.new_build()), "the new build runs")
    expect(app.loaded(), ["quillet.js?build=" + second, "quillet.wasm?build=" + second],
           "the script and the module of the new build")
    # The old build's module, asked for now that its cache has gone: never the new one's
    # bytes under the old name.
    expect(app.page.evaluate("fetch('quillet.wasm?build=%s').then(function (r) {"
                             " return r.status; })" % first, await_promise=True), 410,
           "the old build's module")
    e2e_web.scenario_long_address(app)


def served_build(folder):
    with open(os.path.join(folder, "index.html")) as f:
        text = f.read()
    return text.split('name="quillet-build" content="')[1].split('"')[0]


SCENARIOS = [
    ("Installable", scenario_installable),
    ("StrictContentSecurityPolicy", scenario_strict_policy),
    ("WorksOfflineAfterOneVisit", scenario_offline),
    ("NewBuildTakesOver", scenario_new_build),
    ("FitsTheScreen", scenario_fits_the_screen),
]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--skip-missing", action="store_true")
    parser.add_argument("--filter", default="")
    parser.add_argument("page_dir")
    args = parser.parse_args(argv)
    missing = browser.missing()
    if not missing and not os.path.exists(os.path.join(args.page_dir, "sw.js")):
        missing = "no sw.js in %s (build the web preset)" % args.page_dir
    if missing:
        print("SKIPPED: " + missing, flush=True)
        return 77 if args.skip_missing else 2
    source = os.path.abspath(args.page_dir)
    scratch = tempfile.mkdtemp(prefix="quillet-app-web.")
    names = [n for n in os.listdir(source) if os.path.isfile(os.path.join(source, n))]

    def start(b):
        def fresh():
            folder = tempfile.mkdtemp(dir=scratch)
            for n in names:
                shutil.copy(os.path.join(source, n), folder)
            app = App(b, folder)
            app.new_build = lambda: served_build(folder)
            return app
        return fresh

    try:
        with browser.Browser() as b:
            return scenarios.run(SCENARIOS, args.filter, start(b))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
