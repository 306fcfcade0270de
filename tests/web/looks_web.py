#!/usr/bin/python3
"""The web page's looks under a user's colour settings, in one browser engine, measured from
its screenshots: the light and the dark colour scheme, and forced colours (a high-contrast
theme). In each: every text stands out from its ground (at least 4.5:1), a focused field and a
focused box show it (at least 3:1 against the colours beside the mark), a ticked box differs
from a clear one, the title bar's close cross is drawn, and a message box's text, buttons and
cross show, its button pressed too; under forced colours the panels' lines too.

Chromium takes the scheme and forced colours from the DevTools protocol's media emulation,
Firefox from its profile's preferences (layout.css.prefers-color-scheme.content-override,
browser.display.document_color_use), as a user's settings give them; WebKitGTK takes the scheme
from the GTK theme (GTK_THEME, Adwaita or Adwaita:dark) and has no forced colours on Linux.

    looks_web.py [--engine chromium|firefox|webkit] [--skip-missing] [--artifacts DIR]
                 PAGE_DIR

DIR gets each setting's screenshot. Exit status 0 only if every setting passed; with
--skip-missing, 77 (CTest's skipped) when the page is not built or the browser is missing.
"""

import argparse
import collections
import os
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "support"))
import browser  # noqa: E402
import e2e_web  # noqa: E402
import scenarios  # noqa: E402
from scenarios import RANGE_MESSAGE, expect  # noqa: E402

try:
    from PIL import Image
except ImportError:
    Image = None

TEXT_CONTRAST = 4.5
MARK_CONTRAST = 3.0

# Where things are, in the page's pixels: each text's own extent (the text's range, not its
# element's box), each box's square, the close boxes, the panels, the fields.
GEOMETRY = r"""
(() => {
  const rect = (r) => [r.left, r.top, r.width, r.height];
  const text = (el) => { const range = document.createRange(); range.selectNodeContents(el);
                         return rect(range.getBoundingClientRect()); };
  const all = (selector) => [...document.querySelectorAll(selector)];
  const named = (els, f) => els.map((el) => [el.textContent, f(el)]);
  return {
    texts: named(all('.qw-label'), text)
        .concat(named(all('.qw-check .qw-caption'), text))
        .concat(named(all('.qw-titlebar .qw-caption'), text))
        .concat(all('.qw-field').map((f) => { const r = f.getBoundingClientRect();
          return ['field ' + f.value, [r.left + 2, r.top + 2, r.width - 4, r.height - 4]]; })),
    dialogTexts: named(all('.qw-dialog-text, .qw-buttons button'), text),
    boxes: E2E.bits().map((b) => rect(b.querySelector('input').getBoundingClientRect())),
    checked: E2E.bits().map((b) => b.querySelector('input').checked),
    captions: E2E.bits().map((b) => rect(b.querySelector('.qw-caption').getBoundingClientRect())),
    closes: all('.qw-close').map((c) => rect(c.getBoundingClientRect())),
    panels: all('.qw-panel').map((p) => rect(p.getBoundingClientRect())),
    fields: E2E.fields().map((f) => rect(f.getBoundingClientRect())),
    client: rect(document.querySelector('.qw-window .qw-client').getBoundingClientRect()),
    forced: matchMedia('(forced-colors: active)').matches,
    dark: matchMedia('(prefers-color-scheme: dark)').matches
  };
})()
"""


def luminance(c):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in c[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


class Shot:
    """A screenshot of the viewport, in the page's pixels (a device pixel ratio of 1), once
    painted: two pictures in a row the same (WebKit's first one after a change can be the
    picture before it)."""

    def __init__(self, page, path, timeout=20):
        last = None
        deadline = time.monotonic() + timeout
        while True:
            page.screenshot(path)
            with open(path, "rb") as f:
                now = f.read()
            if now == last:
                break
            if time.monotonic() > deadline:
                raise scenarios.Failure("the page never stopped changing")
            last = now
            time.sleep(0.1)
        self.image = Image.open(path).convert("RGB")
        self.path = path

    def pixels(self, box, inset=0):
        x, y, w, h = (round(v) for v in box)
        return [self.image.getpixel((i, j))
                for j in range(y + inset, y + h - inset) for i in range(x + inset, x + w - inset)
                if 0 <= i < self.image.width and 0 <= j < self.image.height]

    def ground(self, box, inset=0):
        """The colour most of box has."""
        return collections.Counter(self.pixels(box, inset)).most_common(1)[0][0]

    def strongest(self, box, against):
        """The greatest contrast of a pixel in box against the colour against."""
        return max(contrast(p, against) for p in self.pixels(box))


def grown(box, by):
    x, y, w, h = box
    return (x - by, y - by, w + 2 * by, h + 2 * by)


def ring(shot, box, depth, outer):
    """The pixels of the band from outer pixels outside box's edge to depth inside it, by
    place."""
    x0, y0, w, h = (round(v) for v in box)
    band = {}
    for j in range(max(0, y0 - outer), min(shot.image.height, y0 + h + outer)):
        for i in range(max(0, x0 - outer), min(shot.image.width, x0 + w + outer)):
            if min(i - x0, j - y0, x0 + w - 1 - i, y0 + h - 1 - j) < depth:
                band[(i, j)] = shot.image.getpixel((i, j))
    return band


def focus_mark(focused, unfocused, box, face, fill):
    """The focus indicator around box (a field, a caption): the pixels near its edge that the
    focus changed; their usual colour, and its contrast against the face around the control
    and the control's own fill."""
    a = ring(focused, box, 3, 3)
    b = ring(unfocused, box, 3, 3)
    changed = [a[k] for k in a if max(abs(u - v) for u, v in zip(a[k], b[k])) > 32]
    if len(changed) < 8:
        raise scenarios.Failure("no focus indicator around %r (%d pixels changed)" %
                                (box, len(changed)))
    colour = collections.Counter(changed).most_common(1)[0][0]
    return colour, min(contrast(colour, face), contrast(colour, fill))


class Emulating:
    """Chromium with the media features of a user's settings in every page it opens."""

    def __init__(self, b, features):
        self.b, self.features = b, features

    def new_page(self):
        page = self.b.new_page()
        page.call("Emulation.setEmulatedMedia", features=self.features)
        return page


def settings_of(engine):
    """(name, start the browser) for each setting the engine can be given here."""
    if engine == "chromium":
        def chromium(features):
            def start():
                b = browser.Browser()
                return b, Emulating(b, features)
            return start
        return [("light", chromium([dict(name="prefers-color-scheme", value="light")])),
                ("dark", chromium([dict(name="prefers-color-scheme", value="dark")])),
                ("forced", chromium([dict(name="forced-colors", value="active")]))]
    if engine == "firefox":
        def firefox(prefs):
            def start():
                b = browser.Firefox(prefs=prefs)
                return b, b
            return start
        scheme = "layout.css.prefers-color-scheme.content-override"
        return [("light", firefox({scheme: 1})), ("dark", firefox({scheme: 0})),
                ("forced", firefox({"browser.display.document_color_use": 2}))]

    def webkit(theme):
        def start():
            b = browser.WebKit(env={"GTK_THEME": theme})
            return b, b
        return start
    return [("light", webkit("Adwaita")), ("dark", webkit("Adwaita:dark"))]


def check_window(q, name, shot_dir, problems):
    """Measures the window as it starts (bits 0 and 1 ticked, the first field focused)."""
    g = q.page.evaluate(GEOMETRY)
    expect((g["dark"], g["forced"]), (name == "dark", name == "forced"),
           "the page's media (dark, forced)")
    expect(g["checked"][:3], [True, True, False], "bits 0 and 1 ticked, bit 2 clear")
    focused = Shot(q.page, os.path.join(shot_dir, name + ".png"))
    face = focused.ground(g["panels"][0], inset=2)
    # The window's face follows the scheme: light in the light one, dark in the dark one.
    if name != "forced" and (luminance(face) < 0.4) != (name == "dark"):
        problems.append("the window's face %r in the %s scheme" % (face, name))

    # A ticked box against a clear one: the pixels where they differ clearly.
    ticked = focused.pixels(g["boxes"][0])
    clear = focused.pixels(g["boxes"][2])
    mark = sum(1 for a, b in zip(ticked, clear) if contrast(a, b) >= MARK_CONTRAST)
    if mark < 8:
        problems.append("a ticked box looks as a clear one (%d pixels differ)" % mark)

    # The close cross.
    close = g["closes"][0]
    bar = focused.ground(close)
    cross = sum(1 for p in focused.pixels(close) if contrast(p, bar) >= MARK_CONTRAST)
    if cross < 12:
        problems.append("the close cross is not drawn (%d pixels)" % cross)

    # The panels' lines, where forced colours make them one colour: the edge the two panels
    # share, each panel's own line.
    if name == "forced":
        for panel in g["panels"]:
            x, y, w, h = panel
            row = focused.pixels((x + 2, y, w - 4, 1))
            drawn = sum(1 for p in row if contrast(p, face) >= MARK_CONTRAST)
            if drawn < 0.9 * len(row):
                problems.append("a panel's top line: %d of %d pixels drawn" % (drawn, len(row)))

    # Focus: the first field's, then bit 0's, each against the picture without it.
    marks = []
    fill = focused.ground(g["fields"][1], inset=3)
    for _ in range(5):
        if q.focus() == "bit0":
            break
        q.press("Tab")
        q.settle()
    expect(q.focus(), "bit0", "bit 0 focused by Tab")
    on_box = Shot(q.page, os.path.join(shot_dir, name + "-bit0.png"))
    # The texts where no field has the focus (a focused field's text is selected, in the
    # engine's own colours of a selection).
    lowest = TEXT_CONTRAST * 10
    for text, box in g["texts"]:
        ground = on_box.ground(box)
        ratio = on_box.strongest(box, ground)
        lowest = min(lowest, ratio)
        if ratio < TEXT_CONTRAST:
            problems.append("%r: its text %.2f:1 against its ground %r" % (text, ratio, ground))
    print("  texts: lowest contrast %.2f:1" % lowest)
    marks.append(("the first field", focus_mark(focused, on_box, g["fields"][1], face, fill)))
    marks.append(("bit 0", focus_mark(on_box, focused, g["captions"][0], face, face)))
    for what, (colour, ratio) in marks:
        print("  focus of %s: %r, %.2f:1" % (what, colour, ratio))
        if ratio < MARK_CONTRAST:
            problems.append("the focus of %s: %r, %.2f:1" % (what, colour, ratio))

    # A message box: its text, its button's caption, its close cross.
    q.confirm("value", "300")
    q.wait_for_box()
    g = q.page.evaluate(GEOMETRY)
    boxed = Shot(q.page, os.path.join(shot_dir, name + "-box.png"))
    for text, box in g["dialogTexts"]:
        ground = boxed.ground(box)
        ratio = boxed.strongest(box, ground)
        if ratio < TEXT_CONTRAST:
            problems.append("the box's %r: %.2f:1 against %r" % (text, ratio, ground))
    expect([t for t, _ in g["dialogTexts"]], [RANGE_MESSAGE, "OK"], "the box's texts")
    close = g["closes"][-1]
    bar = boxed.ground(close)
    cross = sum(1 for p in boxed.pixels(close) if contrast(p, bar) >= MARK_CONTRAST)
    if cross < 12:
        problems.append("the box's close cross is not drawn (%d pixels)" % cross)

    # OK pressed (the mouse's button held on it): its face changes, and its caption still reads.
    button = q.rect("document.querySelector('.qw-buttons button')")
    caption = g["dialogTexts"][1][1]
    x, y = button[0] + button[2] / 2, button[1] + button[3] / 2
    q.page.button_down(x, y)
    q.wait_for(lambda: q.page.evaluate("!!document.querySelector('.qw-buttons button:active')"),
               "OK pressed")
    pressed = Shot(q.page, os.path.join(shot_dir, name + "-pressed.png"))
    q.page.button_up(x, y)
    face_up, face_down = boxed.ground(button, inset=5), pressed.ground(button, inset=5)
    if face_up == face_down:
        problems.append("a pressed button looks as one not pressed (%r)" % (face_up,))
    ratio = pressed.strongest(caption, face_down)
    if ratio < TEXT_CONTRAST:
        problems.append("the pressed button's caption: %.2f:1 against %r" % (ratio, face_down))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", choices=sorted(browser.ENGINES), default="chromium")
    parser.add_argument("--skip-missing", action="store_true")
    parser.add_argument("--artifacts")
    parser.add_argument("page_dir")
    args = parser.parse_args(argv)
    engine = browser.ENGINES[args.engine]
    missing = browser.missing_for(engine, args.page_dir)
    if not missing and Image is None:
        missing = "no PIL for /usr/bin/python3 (Debian's python3-pil)"
    if missing:
        print("SKIPPED: " + missing, flush=True)
        return 77 if args.skip_missing else 2

    server = browser.StaticServer(os.path.abspath(args.page_dir))
    shots = args.artifacts or tempfile.mkdtemp(prefix="quillet-looks.")
    os.makedirs(shots, exist_ok=True)
    failed = 0
    try:
        for name, start in settings_of(args.engine):
            print("[ RUN  ] %s" % name, flush=True)
            b, opener = start()
            problems = []
            try:
                q = e2e_web.Quillet(opener, server.url + "index.html")
                q.page.evaluate("document.fonts.ready.then(() => true)", await_promise=True)
                check_window(q, name, shots, problems)
            except Exception as e:  # a broken step: reported, and the next setting runs
                problems.append(str(e) if isinstance(e, scenarios.Failure) else repr(e))
            finally:
                b.close()
            if problems:
                failed += 1
                print("[ FAIL ] %s:\n  %s" % (name, "\n  ".join(problems)), flush=True)
            else:
                print("[  OK  ] %s" % name, flush=True)
    finally:
        server.close()
    print("pictures in " + shots)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
