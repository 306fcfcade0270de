#!/usr/bin/python3
"""End-to-end scenarios for quillet's web page (build/web/), in one browser engine.

The page is served as any static host serves it (Python's http.server on the loopback
address); the loading scenarios also serve it from hosts that give the module no media type of
its own, that are slow, or that do not have it. Input is the browser's own handling of keys and
a mouse (browser.py: the DevTools protocol's input events in Chromium, WebDriver's actions in
Firefox and WebKit), and text from no key for an on-screen keyboard or an input method through
the engine's own input for input methods; what the page shows is read from its DOM. Every scenario
loads the page afresh (a new process of the program), and every wait polls with a bound.

    e2e_web.py [--engine chromium|firefox|webkit] [--skip-missing] [--filter TEXT]
               [--artifacts DIR] PAGE_DIR

DIR gets a screenshot of every failing scenario. Exit status 0 only if every scenario that ran
passed; with --skip-missing, 77 (CTest's skipped) when the page is not built or the browser is
not installed.
"""

import argparse
import json
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "support"))
import browser  # noqa: E402
import cpp_enums  # noqa: E402
import scenarios  # noqa: E402
from scenarios import bits_of, expect, report_of, weights_of  # noqa: E402

# How a dialog was answered, as the page marks its buttons (web.h).
ANSWER = cpp_enums.enum_values("src/widgets/web/web.h", "DialogAnswer")

WAIT = 10.0  # seconds, for anything the page does in answer to input
TITLE = "Quillet   V 1.01.005"
LONG_ADDRESS_HINT = "For Long Addressing bit 5 [ value = 32]\n             of CV29 must be set !"
LABELS = ["Long Address [0-10239]", "CV17 Value     [192-231]", "CV18 Value        [0-255]",
          "CV Value           [0-255]"]

# Read from the page: the window's state as a person sees it. Fields and boxes are in screen
# order from the top: the CV value (upper panel) first, then the long address, CV17 and CV18.
PROBE = r"""
window.E2E = {
  // What the page's Content-Security-Policy refused (in WebKit only from the first probe on:
  // its WebDriver runs no script before the page's own).
  refused: [],
  top: function (a, b) { return a.getBoundingClientRect().top - b.getBoundingClientRect().top; },
  fields: function () { return [...document.querySelectorAll(".qw-field")].sort(E2E.top); },
  bits: function () { return [...document.querySelectorAll(".qw-check")].sort(E2E.top); },
  rect: function (el) {
    const r = el.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  },
  state: function () {
    const window_ = document.querySelector(".qw-window");
    const fields = E2E.fields(), bits = E2E.bits(), active = document.activeElement;
    let focus = active ? active.tagName : "";
    if (fields.indexOf(active) >= 0) focus = "field" + fields.indexOf(active);
    bits.forEach(function (b, i) { if (b.contains(active)) focus = "bit" + i; });
    return {
      window: !!window_ && !window_.hidden,
      caption: window_ ? window_.querySelector(".qw-caption").textContent : null,
      client: window_ ? E2E.rect(window_.querySelector(".qw-client")) : null,
      fields: fields.map(function (f) { return f.value; }),
      selected: fields.map(function (f) {
        return f.value.substring(f.selectionStart, f.selectionEnd); }),
      checked: bits.map(function (b) { return b.querySelector("input").checked; }),
      captions: bits.map(function (b) { return b.textContent; }),
      focus: focus,
      dialogs: [...document.querySelectorAll(".qw-dialog")].map(function (d) {
        return {
          title: d.querySelector(".qw-caption").textContent,
          text: d.querySelector(".qw-dialog-text").textContent,
          icon: !!d.querySelector(".qw-error-icon"),
          buttons: [...d.querySelectorAll(".qw-buttons button")].map(function (b) {
            return b.textContent; }),
          focus: d.contains(active) ? active.textContent : null
        };
      }),
      tooltip: document.querySelector(".qw-tooltip") ?
          document.querySelector(".qw-tooltip").textContent : null,
      ended: document.querySelector(".qw-ended") ?
          document.querySelector(".qw-ended").textContent : null,
      exitStatus: document.documentElement.dataset.exitStatus || null
    };
  }
};
document.addEventListener("securitypolicyviolation", function (e) {
  E2E.refused.push(e.violatedDirective + " " + (e.blockedURI || e.sample || ""));
});
"""


def wait_for(probe, what, timeout=WAIT):
    """Polls probe every 20 ms until it returns something true, which it returns."""
    return scenarios.wait_for(probe, what, timeout, 0.02)


class Quillet:
    """One load of the page: one process of the program, and its window in the DOM."""

    def __init__(self, browser_, url, ready=True, probes=()):
        """ready: wait until the window has come (else wait_until_ready does); probes: more
        scripts to run in every document before its own."""
        self.page = browser_.new_page()
        for source in (PROBE,) + tuple(probes):
            self.page.add_init_script(source)
        # The tab in front, with the focus, as a person's page is when they use it.
        self.page.activate()
        self.page.navigate(url)
        if ready:
            self.wait_until_ready()

    def wait_until_ready(self, timeout=30):
        wait_for(lambda: self.safe_state().get("window"), "the window", timeout=timeout)
        wait_for(lambda: self.state()["focus"] == "field1", "the first field's focus")

    def page_text(self):
        """What the page shows where the window goes, as long as no window is there. Before the
        page is first laid out (its style sheet still on its way from a slow host), Firefox
        answers innerText with the whole text content, the <noscript> message's markup included,
        which no one sees: that part is left out."""
        return self.page.evaluate(
            "(function (main) {"
            "  if (document.querySelector('.qw-window') || !main) return null;"
            "  var text = main.innerText, hidden = main.querySelector('noscript');"
            "  if (hidden && text.endsWith(hidden.textContent))"
            "    text = text.slice(0, text.length - hidden.textContent.length);"
            "  return text;"
            "})(document.getElementById('quillet'))")

    def safe_state(self):
        try:
            return self.page.evaluate("window.E2E ? E2E.state() : {}") or {}
        except browser.BrowserError:
            return {}

    def state(self):
        return self.page.evaluate("E2E.state()")

    def fields(self):
        """edt_1, edt_2, edt_3."""
        return self.state()["fields"][1:]

    def cv_value(self):
        return self.state()["fields"][0]

    def checked(self):
        return self.state()["checked"]

    def weights(self):
        return [c[-3:] for c in self.state()["captions"]]

    def dialogs(self):
        return self.state()["dialogs"]

    def rect(self, expression):
        return self.page.evaluate("E2E.rect(%s)" % expression)

    def field(self, index):
        """In screen order: 0 the CV value, 1 the long address, 2 CV17, 3 CV18."""
        return "E2E.fields()[%d]" % index

    def bit(self, i):
        return "E2E.bits()[%d].querySelector('input')" % i

    def click(self, expression, dx=None):
        x, y, w, h = self.rect(expression)
        self.page.click(x + (w / 2 if dx is None else dx), y + h / 2)

    def settle(self):
        """Waits until the program's loop waits for input with nothing left to do: the work
        that the last input brought (a field's confirmation when the focus left it) is done.
        The keys that only move the caret are the field's own and act as the browser gets
        them, so a person's next keys come after that work, as they would on a desktop."""
        wait_for(lambda: self.page.evaluate(
            "QW.wake !== null && !QW.facts.length && !QW.now.length"), "the loop to be idle")

    def settled_without(self, probe):
        """True when, once the loop has done all that the input so far brought (settle),
        probe is false: that something did not happen, told by a barrier rather than by a
        quiet period."""
        self.settle()
        return not probe()

    def select_all_of(self, index):
        """Clicks into a field and selects its text with keys that type nothing."""
        x, y, w, h = self.rect(self.field(index))
        self.page.click(x + w - 6, y + h / 2)
        wait_for(lambda: self.state()["focus"] == "field%d" % index, "the field's focus")
        self.settle()
        self.page.press(browser.KEYS["End"])
        self.page.press(browser.KEYS["Home"], browser.SHIFT)

    def confirm(self, index, text):
        """Types text over a field's text and presses Enter."""
        self.select_all_of(index)
        self.page.type(text)
        wait_for(lambda: self.state()["fields"][index] == text, "%r typed" % text)
        self.page.press(browser.KEYS["Enter"])

    def wait_for_box(self):
        box = wait_for(lambda: (self.dialogs() or [None])[0], "a message box")
        wait_for(lambda: self.dialogs() and self.dialogs()[0]["focus"] == "OK", "OK's focus")
        return box

    def dismiss(self, how):
        """The box showing, dismissed with a button ("OK", "Cancel"), "close box", or a key."""
        selector = {"OK": '.qw-dialog button[data-answer="%d"]' % ANSWER["kOk"],
                    "Cancel": '.qw-dialog button[data-answer="%d"]' % ANSWER["kCancel"],
                    "close box": ".qw-dialog .qw-close"}.get(how)
        if selector:
            self.click("document.querySelector(%s)" % json.dumps(selector))
        else:
            self.page.press(browser.KEYS[how])

    def back_to_main(self):
        wait_for(lambda: not self.dialogs(), "the box to close")
        wait_for(lambda: self.state()["focus"] != "BODY", "the window's focus back")

    def ended(self):
        state = wait_for(lambda: (lambda s: s if s["ended"] else None)(self.state()),
                         "the page to say that Quillet has ended")
        expect((state["ended"], state["window"], state["exitStatus"]),
               ("Quillet has ended.", False, "0"), "the end of the program")

    def close(self):
        self.page.close()


def scenario_start_state(q):
    s = q.state()
    expect(s["caption"], TITLE, "the caption")
    expect(q.page.evaluate("document.title"), " ".join(TITLE.split()), "the page's title")
    expect(s["client"][2:], [296, 536], "the client area's size")
    expect(q.fields() + [q.cv_value()], ["3", "192", "3", "3"], "fields")
    expect(q.checked(), bits_of(3), "ticked bits")
    expect(q.weights(), weights_of(3), "weights in the captions")
    expect(s["captions"][0], "   bit 0 , value = 2 to the power of 0   =     1", "caption")
    labels = q.page.evaluate("[...document.querySelectorAll('.qw-label')]"
                             ".map(function (l) { return l.textContent; })")
    expect(sorted(labels), sorted(LABELS + ["Long Address Calculator",
                                            "CV / Bit Value Calculator"]), "labels")
    left, top = s["client"][:2]
    for index, name, bounds in ((1, "edt_1", (224, 408)), (2, "edt_2", (224, 446)),
                                (3, "edt_3", (224, 488)), (0, "edt_4", (224, 304))):
        x, y, w, h = q.rect(q.field(index))
        expect((round(x - left), round(y - top), round(w), round(h)), bounds + (40, 23),
               name + " bounds")
    for i in range(8):
        x, y = q.rect("E2E.bits()[%d]" % i)[:2]
        expect((round(x - left), round(y - top)), (24, 48 + 32 * i), "bit %d's place" % i)
    # Each field named by its label, asking on-screen keyboards for digits.
    names = q.page.evaluate("E2E.fields().map(function (f) { return [document.getElementById("
                            "f.getAttribute('aria-labelledby')).textContent, f.inputMode,"
                            " f.style.textAlign]; })")
    expect(names, [[LABELS[3], "numeric", "right"], [LABELS[0], "numeric", "right"],
                   [LABELS[1], "numeric", "right"], [LABELS[2], "numeric", "right"]],
           "the fields' names, keyboards and alignment")
    expect(s["focus"], "field1", "edt_1 has the focus")
    expect(q.page.evaluate("E2E.refused"), [], "what the page's policy refused")
    expect(s["selected"][1], "3", "its text selected")


def scenario_hints(q):
    """Hovering shows each control's hint as a tooltip, on two lines where it has a break."""
    for expression, hint in ((q.field(1), LONG_ADDRESS_HINT), (q.field(3), LONG_ADDRESS_HINT),
                             (q.field(0), "CV Value"), (q.bit(5), "  bit 5, value [0/32]")):
        x, y, w, h = q.rect(expression)
        q.page.move(x + w / 2, y + h / 2)
        wait_for(lambda: q.state()["tooltip"] == hint, "the tooltip %r" % hint)
        rows = q.page.evaluate("document.querySelector('.qw-tooltip').getClientRects()[0]"
                               ".height > 2 * parseFloat(getComputedStyle("
                               "document.querySelector('.qw-tooltip')).fontSize)")
        expect(rows, "\n" in hint, "the tooltip on two lines")
        q.page.move(5, 5)
        wait_for(lambda: q.state()["tooltip"] is None, "the tooltip to go")


def scenario_long_address(q):
    q.confirm(1, "1000")
    wait_for(lambda: q.fields() == ["1000", "195", "232"], "CV17 and CV18 of 1000")
    expect(q.settled_without(q.dialogs), True, "no box")
    expect(q.state()["selected"][1], "1000", "Enter selects the whole text")
    expect(q.checked(), bits_of(3), "bits untouched")


def scenario_bit_click(q):
    q.click(q.bit(3))
    wait_for(lambda: q.cv_value() == "11", "the CV value 11")
    expect(q.checked(), bits_of(11), "bits 0, 1 and 3 ticked")
    expect(q.weights(), weights_of(11), "weights in the captions")
    expect(q.state()["focus"], "bit3", "the box has the focus")


def scenario_tab_and_space(q):
    """Tab confirms the field it leaves and selects the next one's text; Space ticks a box;
    Shift+Tab goes back."""
    q.select_all_of(3)
    q.page.type("0")
    q.page.press(browser.KEYS["Tab"])
    wait_for(lambda: q.fields() == ["0", "192", "0"], "the address of CV17 192 with CV18 0")
    s = q.state()
    expect((s["focus"], s["selected"][0]), ("field0", "3"), "the CV value focused, selected")
    q.page.press(browser.KEYS["Tab"])
    wait_for(lambda: q.state()["focus"] == "bit0", "bit 0's focus")
    q.page.press(browser.KEYS["Space"])
    wait_for(lambda: q.cv_value() == "2", "the CV value without bit 0")
    expect(q.checked(), bits_of(2), "ticked bits")
    q.page.press(browser.KEYS["Tab"], browser.SHIFT)
    wait_for(lambda: q.state()["focus"] == "field0", "the CV value's focus again")
    expect(q.state()["selected"][0], "2", "the CV value selected")


def scenario_filter(q):
    """A refused key shows the message and types nothing; Backspace and Delete edit."""
    q.select_all_of(0)
    q.page.type("12")
    q.page.press(browser.Key.of_char("a"))
    box = q.wait_for_box()
    expect((box["title"], box["text"], box["icon"], box["buttons"]),
           ("quillet", "Use only numerical characters, Backspace, Delete or Enter", False, ["OK"]),
           "the filter's message")
    q.dismiss("OK")
    q.back_to_main()
    expect(q.cv_value(), "12", "the letter was not typed")
    q.page.press(browser.KEYS["End"])
    q.page.press(browser.KEYS["Backspace"])
    wait_for(lambda: q.cv_value() == "1", "Backspace deleted")
    q.page.press(browser.KEYS["Home"])
    q.page.press(browser.KEYS["Delete"])
    wait_for(lambda: q.cv_value() == "", "Delete deleted")
    expect(q.dialogs(), [], "no message for Backspace and Delete")


def scenario_on_screen_keyboard(q):
    """Text from an on-screen keyboard (input events, no key events) meets the same filter."""
    q.select_all_of(0)
    q.page.insert_text("12")
    wait_for(lambda: q.cv_value() == "12", "12 from the on-screen keyboard")
    q.page.insert_text("a")
    box = q.wait_for_box()
    expect(box["text"], "Use only numerical characters, Backspace, Delete or Enter", "message")
    q.dismiss("OK")
    q.back_to_main()
    expect(q.cv_value(), "12", "the letter was not typed")
    q.page.press(browser.KEYS["Enter"])
    wait_for(lambda: q.checked() == bits_of(12), "the bits of 12")


def scenario_input_method(q):
    """Text that an input method composes shows as it is composed; once committed, it is typed
    through the same filter."""
    q.select_all_of(0)
    q.page.compose(["4", "42"], "42")
    wait_for(lambda: q.cv_value() == "42", "42 from the input method, over the selection")
    expect(q.dialogs(), [], "no message for digits")
    q.page.compose(["x"], "x")
    box = q.wait_for_box()
    expect(box["text"], "Use only numerical characters, Backspace, Delete or Enter", "message")
    q.dismiss("OK")
    q.back_to_main()
    expect(q.cv_value(), "42", "the letter was not typed")
    # Keys pressed just before a composition, back to back with it, take effect before it.
    q.page.type("1")
    wait_for(lambda: q.cv_value() == "421", "421 typed")
    q.settle()
    q.page.press_back_to_back([(browser.KEYS["Backspace"], 0), (browser.KEYS["Home"], 0)],
                              composed=[(["5"], "5")])
    q.settle()
    expect(q.cv_value(), "542", "Backspace and Home, then the composed 5")
    # A composition that begins before the last one's text has been typed.
    q.select_all_of(0)
    q.page.press_back_to_back([], composed=[(["1"], "1"), (["2"], "2"), (["x"], "x")])
    box = q.wait_for_box()
    expect(box["text"], "Use only numerical characters, Backspace, Delete or Enter", "message")
    q.dismiss("OK")
    q.back_to_main()
    expect(q.cv_value(), "12", "two compositions back to back, then the letter refused")


def scenario_keys_in_the_order_typed(q):
    """Keys sent back to back, faster than the program takes them: the field's own editing
    keys (Home, Delete, the arrows) wait for those queued before them."""
    modifiers = {0: 0, 1: browser.SHIFT, 2: browser.CTRL}
    for text, keys, left in scenarios.KEYS_IN_ORDER:
        q.select_all_of(1)
        q.page.type(text)
        wait_for(lambda: q.fields()[0] == text, "%r typed" % text)
        q.settle()
        q.page.press_back_to_back([(browser.KEYS.get(k) or browser.Key.of_char(k), modifiers[m])
                                   for k, m in keys])
        q.settle()
        expect(q.fields()[0], left, "%r after %r" % (text, keys))
        expect(q.dialogs(), [], "no message")


def scenario_range_message(how):
    """The range message, dismissed as how says; the field then holds the largest value."""
    def run(q):
        q.confirm(0, "300")
        box = q.wait_for_box()
        expect((box["title"], box["text"], box["icon"], box["buttons"]),
               ("quillet", "Value must be at most 255 or lower", False, ["OK"]), "the box")
        q.dismiss(how)
        q.back_to_main()
        wait_for(lambda: q.checked() == bits_of(255), "all bits ticked")
        expect(q.cv_value(), "255", "the CV value")
        expect(q.weights(), weights_of(255), "weights in the captions")
        expect(q.settled_without(q.dialogs), True, "no second box")
    return run


def scenario_box_click_after_the_range_message(q):
    """A click on a box while the field holds an out-of-range value: the field's message
    first, then the click still toggles the box."""
    q.select_all_of(0)
    q.page.type("300")
    wait_for(lambda: q.cv_value() == "300", "'300' typed")
    q.click(q.bit(3))
    box = q.wait_for_box()
    expect(box["text"], "Value must be at most 255 or lower", "the range message")
    q.dismiss("OK")
    q.back_to_main()
    wait_for(lambda: q.cv_value() == "247", "the CV value 255 less bit 3")
    expect(q.checked(), bits_of(247), "ticked bits")
    expect(q.weights(), weights_of(247), "weights in the captions")
    expect(q.state()["focus"], "bit3", "bit 3's focus")


ELEVEN_NINES = "9" * 11


def report_after_eleven_nines(q):
    q.confirm(0, ELEVEN_NINES)
    box = q.wait_for_box()
    expect((box["title"], box["text"], box["icon"], box["buttons"]),
           ("quillet", report_of(ELEVEN_NINES), True, ["OK", "Cancel"]), "the error report")


def scenario_error_report_ok(q):
    report_after_eleven_nines(q)
    q.dismiss("OK")
    q.back_to_main()
    expect(q.settled_without(lambda: q.state()["ended"] or q.dialogs()), True, "goes on, no box")
    expect(q.cv_value(), ELEVEN_NINES, "the field keeps its text")
    expect(q.checked(), bits_of(3), "bits untouched")
    q.confirm(0, "12")
    wait_for(lambda: q.checked() == bits_of(12), "the program goes on: bits of 12")


def scenario_error_report_ends(how):
    """The error report answered with Cancel, Escape or its close box: the program ends at
    once, with status 0; the page offers to start it again."""
    def run(q):
        report_after_eleven_nines(q)
        q.dismiss(how)
        q.ended()
        if how == "Cancel":
            q.click("document.querySelector('#quillet button')")
            wait_for(lambda: q.safe_state().get("window"), "the window again")
            wait_for(lambda: q.fields() == ["3", "192", "3"], "a new start")
    return run


def scenario_close(q):
    """The close box ends the program at once, unconfirmed text and all, with no message."""
    q.select_all_of(1)
    q.page.type("77")
    wait_for(lambda: q.fields()[0] == "77", "77 typed")
    q.click("document.querySelector('.qw-window .qw-close')")
    q.ended()
    expect(q.dialogs(), [], "no message")


# Loading the page. A slow host: every request takes a fifth of a second to answer and the
# page's files come at 64 KiB/s (the http.server here does not compress them), so the program
# takes seconds to arrive.
SLOW_HOST = dict(latency=0.2, rate=64 * 1024)


def scenario_starts_on_a_slow_network(q):
    """While the program is on its way the page says that it is starting; then the whole
    window comes and works."""
    expect(wait_for(q.page_text, "the page's text while loading"), "Starting Quillet\u2026",
           "what the page says while the program arrives")
    q.wait_until_ready(timeout=60)
    scenario_start_state(q)
    scenario_long_address(q)


def scenario_says_so_when_a_file_is_missing(name):
    """A host without the module or the program's script: the page says that Quillet could
    not run, with the reason, and does nothing more."""
    def run(q):
        text = wait_for(lambda: (lambda t: t if t and t.startswith("Quillet could not") else
                                 None)(q.page_text()), "the page to say that Quillet could not run")
        expect(text.startswith("Quillet could not run here: %s: 404" % name), True,
               "the reason, in %r" % text)
        wait_for(lambda: q.page.evaluate("document.readyState === 'complete'"), "the load")
        expect((q.page_text(), bool(q.safe_state().get("window"))), (text, False),
               "still only the message, no window")
    return run


SCENARIOS = [
    ("StartState", scenario_start_state),
    ("Hints", scenario_hints),
    ("LongAddressConfirmedWithEnter", scenario_long_address),
    ("BitClick", scenario_bit_click),
    ("TabAndSpace", scenario_tab_and_space),
    ("Filter", scenario_filter),
    ("OnScreenKeyboard", scenario_on_screen_keyboard),
    ("InputMethod", scenario_input_method),
    ("KeysInTheOrderTyped", scenario_keys_in_the_order_typed),
    ("RangeMessageDismissedWithEnter", scenario_range_message("Enter")),
    ("RangeMessageDismissedWithEscape", scenario_range_message("Escape")),
    ("RangeMessageDismissedWithTheCloseBox", scenario_range_message("close box")),
    ("BoxClickAfterTheRangeMessage", scenario_box_click_after_the_range_message),
    ("ErrorReportOkGoesOn", scenario_error_report_ok),
    ("ErrorReportCancelEndsWithStatusZero", scenario_error_report_ends("Cancel")),
    ("ErrorReportEscapeEndsWithStatusZero", scenario_error_report_ends("Escape")),
    ("ErrorReportCloseBoxEndsWithStatusZero", scenario_error_report_ends("close box")),
    ("CloseEndsWithStatusZero", scenario_close),
]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", choices=sorted(browser.ENGINES), default="chromium")
    parser.add_argument("--skip-missing", action="store_true")
    parser.add_argument("--filter", default="")
    parser.add_argument("--artifacts")
    parser.add_argument("page_dir")
    args = parser.parse_args(argv)
    engine = browser.ENGINES[args.engine]
    missing = engine.missing()
    if not missing and not os.path.exists(os.path.join(args.page_dir, "quillet.wasm")):
        missing = "no quillet.wasm in %s (build the web preset)" % args.page_dir
    if missing:
        print("SKIPPED: " + missing, flush=True)
        return 77 if args.skip_missing else 2

    folder = os.path.abspath(args.page_dir)
    server = browser.StaticServer(folder)
    # Hosts that serve the module as plain bytes (no media type of their own for .wasm), and
    # one where it is missing.
    untyped = browser.StaticServer(folder, types={".wasm": "application/octet-stream"})
    without_module = browser.StaticServer(folder, withheld=("quillet.wasm",))
    slow = browser.StaticServer(folder, **SLOW_HOST)
    without_script = browser.StaticServer(folder, withheld=("quillet.js",))
    # The program waits for the page's style sheet before it starts: it must start without it.
    without_style = browser.StaticServer(folder, withheld=("quillet.css",))
    try:
        with engine() as b:
            print("%s: %s" % (args.engine, b.version()), flush=True)
            page = "index.html"
            loading = [
                ("StartsWhereTheHostDoesNotNameTheModuleType", scenario_long_address,
                 lambda: Quillet(b, untyped.url + page)),
                ("StartsOnASlowNetwork", scenario_starts_on_a_slow_network,
                 lambda: Quillet(b, slow.url + page, ready=False)),
                ("SaysSoWhenTheModuleIsMissing", scenario_says_so_when_a_file_is_missing(
                    "quillet.wasm"), lambda: Quillet(b, without_module.url + page, ready=False)),
                ("SaysSoWhenTheScriptIsMissing", scenario_says_so_when_a_file_is_missing(
                    "quillet.js"), lambda: Quillet(b, without_script.url + page, ready=False)),
                ("StartsWithoutItsStyleSheet", scenario_long_address,
                 lambda: Quillet(b, without_style.url + page)),
            ]
            return scenarios.run(SCENARIOS + loading, args.filter,
                                 lambda: Quillet(b, server.url + page),
                                 keep_screenshot(args.artifacts) if args.artifacts else None)
    finally:
        for s in (server, untyped, without_module, without_script, without_style, slow):
            s.close()


def keep_screenshot(directory):
    def keep(q, name):
        if q is None:
            return
        os.makedirs(directory, exist_ok=True)
        path = os.path.join(directory, name + ".png")
        q.page.screenshot(path)
        print("  screenshot: " + path)
    return keep

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
