#!/usr/bin/python3
"""End-to-end scenarios for quillet's web page (build/web/), in one browser engine.

The page is served as any static host serves it (Python's http.server on the loopback
address); the loading scenarios also serve it from hosts that give the module no media type of
its own, that are slow, that do not have it, or that hold it back until the scenario has
done what a user does before the program has come. Input is the browser's own handling of keys and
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
from scenarios import (FIELDS, FIELDS_FROM_THE_TOP, FILTER_MESSAGE, LABELS,  # noqa: E402
                       LONG_ADDRESS_HINT, TITLE, address_texts, bits_of, expect, text_of)

# How a dialog was answered, as the page marks its buttons (web.h).
ANSWER = cpp_enums.enum_values("src/widgets/web/web.h", "DialogAnswer")

WAIT = 10.0  # seconds, for anything the page does in answer to input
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
      exitStatus: document.documentElement.dataset.exitStatus || null,
      takenOver: document.documentElement.dataset.takenOver === "true",
      failed: document.querySelector(".qw-failed") ?
          document.querySelector(".qw-failed").textContent : null,
      usable: !!window_ && !window_.inert && getComputedStyle(window_).opacity === "1" &&
          getComputedStyle(window_).pointerEvents !== "none",
      dialogsShown: E2E.dialogsShown,
      typedByTheBrowser: E2E.typedByTheBrowser
    };
  },
  // Every element of the window as the page has it: its tag, its attributes but the style
  // that places it, its own text, what a field holds and a box shows, whether it has the
  // focus, and where it stands (a box's width is its caption's until the program measures it
  // in the page's font).
  describe: function () {
    const w = document.querySelector(".qw-window");
    return [w, ...w.querySelectorAll("*")].map(function (el) {
      const attributes = {};
      for (const a of el.attributes) if (a.name !== "style") attributes[a.name] = a.value;
      const rect = E2E.rect(el).map(Math.round);
      if (el.classList.contains("qw-check")) rect.splice(2, 1);
      return {
        tag: el.tagName, attributes: attributes, rect: rect,
        text: [...el.childNodes].filter(function (n) { return n.nodeType === 3; })
            .map(function (n) { return n.data; }).join(""),
        value: el.value === undefined ? null : el.value,
        checked: el.checked === undefined ? null : el.checked,
        focus: el === document.activeElement
      };
    });
  },
  // The window's elements kept, to tell whether they are still the page's after the program
  // has taken over.
  keep: function () { E2E.kept = [...document.querySelectorAll(".qw-window, .qw-window *")]; },
  same: function () {
    const now = [...document.querySelectorAll(".qw-window, .qw-window *")];
    return now.length === E2E.kept.length &&
        now.every(function (el, i) { return el === E2E.kept[i]; });
  },
  dialogsShown: 0,
  // What fields showed by the browser's own typing, which the page must never let happen.
  typedByTheBrowser: []
};
document.addEventListener("securitypolicyviolation", function (e) {
  E2E.refused.push(e.violatedDirective + " " + (e.blockedURI || e.sample || ""));
});
new MutationObserver(function (changes) {
  for (const change of changes) {
    for (const node of change.addedNodes) {
      if (node.nodeType === 1 && (node.matches(".qw-dialog") || node.querySelector(".qw-dialog")))
        E2E.dialogsShown++;
    }
  }
}).observe(document, {childList: true, subtree: true});
document.addEventListener("input", function (e) {
  if (e.target.classList && e.target.classList.contains("qw-field"))
    E2E.typedByTheBrowser.push(e.target.value);
}, true);
"""


def wait_for(probe, what, timeout=WAIT):
    """Polls probe every 20 ms until it returns something true, which it returns."""
    return scenarios.wait_for(probe, what, timeout, 0.02)


class Quillet(scenarios.Window):
    """One load of the page: one process of the program, and its window in the DOM."""

    interval = 0.02
    timeout = WAIT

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
        wait_for(lambda: self.safe_state().get("takenOver"), "the program in the window",
                 timeout=timeout)
        wait_for(lambda: self.focus() == "address", "the first field's focus")

    def safe_state(self):
        try:
            return self.page.evaluate("window.E2E ? E2E.state() : {}") or {}
        except browser.BrowserError:
            return {}

    def state(self):
        return self.page.evaluate("E2E.state()")

    # What the window shows.

    def texts(self):
        from_the_top = self.state()["fields"]
        return [from_the_top[FIELDS_FROM_THE_TOP.index(f)] for f in FIELDS]

    def selected(self, field):
        return self.state()["selected"][FIELDS_FROM_THE_TOP.index(field)]

    def checked(self):
        return self.state()["checked"]

    def captions(self):
        return self.state()["captions"]

    def labels(self):
        return self.page.evaluate("[...document.querySelectorAll('.qw-label')]"
                                  ".map(function (l) { return l.textContent; })")

    def focus(self):
        focus = self.state()["focus"]
        if focus.startswith("field"):
            return FIELDS_FROM_THE_TOP[int(focus[5:])]
        return focus if focus.startswith("bit") else None

    def client_size(self):
        return tuple(self.state()["client"][2:])

    def bounds(self, control):
        left, top = self.state()["client"][:2]
        x, y, w, h = self.rect(self.element(control))
        return (round(x - left), round(y - top), round(w), round(h))

    def dialogs(self):
        return self.state()["dialogs"]

    def running(self):
        return not self.state()["ended"]

    def rect(self, expression):
        return self.page.evaluate("E2E.rect(%s)" % expression)

    def element(self, control):
        """The control's element, as a JavaScript expression: a field, or a box's label."""
        if control.startswith("bit"):
            return "E2E.bits()[%d]" % int(control[3:])
        return "E2E.fields()[%d]" % FIELDS_FROM_THE_TOP.index(control)

    def bit(self, i):
        """Bit i's check box input, as a JavaScript expression."""
        return "E2E.bits()[%d].querySelector('input')" % i

    # Input.

    def click_at(self, expression, dx=None):
        x, y, w, h = self.rect(expression)
        self.page.click(x + (w / 2 if dx is None else dx), y + h / 2)

    def click(self, control):
        """A click on a page that is not in front brings it to the front first."""
        if not self.active():
            self.activate()
        self.click_at(self.bit(int(control[3:])) if control.startswith("bit") else
                      self.element(control))

    def type(self, text):
        """A character that the test's keyboard has no key for comes from a key that a
        keyboard layout with it has (no code the page knows: an unnamed key)."""
        for c in text:
            try:
                browser.Key.of_char(c)
            except ValueError:
                self.page.press(browser.Key(c, "", 0, c))
                continue
            self.page.type(c)

    def press(self, key, modifiers=0):
        self.page.press(browser.KEYS.get(key) or browser.Key.of_char(key),
                        (browser.SHIFT if modifiers & scenarios.SHIFT else 0) |
                        (browser.CTRL if modifiers & scenarios.CTRL else 0))

    def select_all_of(self, field):
        """Clicks into a field and selects its text with keys that type nothing."""
        x, y, w, h = self.rect(self.element(field))
        self.page.click(x + w - 6, y + h / 2)
        wait_for(lambda: self.focus() == field, "the field's focus")
        self.settle()
        self.page.press(browser.KEYS["End"])
        self.page.press(browser.KEYS["Home"], browser.SHIFT)

    def error_report(self):
        """Eleven nines, typed: more than a 32-bit integer holds."""
        self.confirm("value", ELEVEN_NINES)
        return ELEVEN_NINES

    def close_window(self):
        self.click_at("document.querySelector('.qw-window .qw-close')")

    # What the random sessions do besides.

    def paste(self, text):
        """The keyboard's Paste key, with the clipboard holding text as a clipboard carries it
        (UTF-8: a byte that is not becomes U+FFFD), into a field of the page in front. Chromium
        only: the others' drivers have no clipboard."""
        if self.page.engine != "chromium":
            raise scenarios.Failure("no clipboard in %s's driver here" % self.page.engine)
        if not self.active() or not text:
            return False
        if self.focus() not in FIELDS:
            return True
        carried = text.encode("utf-8", "surrogateescape").decode("utf-8", "replace")
        written = self.page.evaluate(
            "navigator.clipboard.writeText(%s).then(function () { return true; })" %
            json.dumps(carried), await_promise=True)
        expect(written, True, "the clipboard written")
        paste = dict(key="Paste", code="Paste", windowsVirtualKeyCode=0)
        self.page.call("Input.dispatchKeyEvent", type="rawKeyDown", commands=["paste"], **paste)
        self.page.call("Input.dispatchKeyEvent", type="keyUp", **paste)
        return True

    def clear(self):
        if not self.active():
            return False
        if self.focus() in FIELDS:
            self.press("End")
            self.press("Home", scenarios.SHIFT)
            self.press("Delete")
        return True

    def key_down(self, key):
        self.page.key("keyDown", browser.KEYS[key])

    def key_up(self, key):
        self.page.key("keyUp", browser.KEYS[key])

    def deactivate(self):
        self.page.deactivate()

    def activate(self):
        self.page.activate()

    def active(self):
        return self.page.evaluate("document.hasFocus()")

    def exit_status(self):
        return int(self.state()["exitStatus"])

    # Boxes and the end.

    def settle(self):
        """Waits until the program's loop waits for input with nothing left to do: the work
        that the last input brought (a field's confirmation when the focus left it) is done.
        The keys that only move the caret are the field's own and act as the browser gets
        them, so a person's next keys come after that work, as they would on a desktop."""
        wait_for(lambda: self.page.evaluate(
            "!!document.querySelector('.qw-ended') ||"
            " QW.wake !== null && !QW.facts.length && !QW.now.length &&"
            " !QW_HELD.events.length"), "the loop to be idle")

    def wait_for_box(self):
        box = wait_for(lambda: (self.dialogs() or [None])[0], "a message box")
        wait_for(lambda: self.dialogs() and self.dialogs()[0]["focus"] == "OK", "OK's focus")
        shown = scenarios.Box(box["title"], [box["text"]], box["icon"], box["buttons"])
        # Marked, to tell it from a box that comes up after it.
        self._boxes = getattr(self, "_boxes", 0) + 1
        shown.mark = self._boxes
        self.page.evaluate("document.querySelector('.qw-dialog').dataset.e2e = '%d'" %
                           shown.mark)
        return shown

    def closed(self, box):
        return not self.page.evaluate(
            "!!document.querySelector('.qw-dialog[data-e2e=\"%d\"]')" % box.mark)

    def dismiss(self, box, how):
        """The box showing, dismissed with a button ("OK", "Cancel"), "close box", or a key."""
        selector = {"OK": '.qw-dialog button[data-answer="%d"]' % ANSWER["kOk"],
                    "Cancel": '.qw-dialog button[data-answer="%d"]' % ANSWER["kCancel"],
                    "close box": ".qw-dialog .qw-close"}.get(how)
        if selector:
            self.click_at("document.querySelector(%s)" % json.dumps(selector))
        else:
            self.page.press(browser.KEYS[how])

    def back_to_main(self):
        wait_for(lambda: not self.dialogs(), "the box to close")
        wait_for(lambda: self.state()["focus"] != "BODY", "the window's focus back")

    def ended(self):
        state = wait_for(lambda: (lambda s: s if s["ended"] else None)(self.state()),
                         "the page to say that Quillet has ended")
        expect((state["ended"], state["window"], state["exitStatus"], state["dialogs"]),
               ("Quillet has ended.", False, "0", []), "the end of the program, no message")

    def close(self):
        self.page.close()


def scenario_start_state(q):
    scenarios.start_state(q)
    expect(q.state()["caption"], TITLE, "the caption")
    expect(q.page.evaluate("document.title"), " ".join(TITLE.split()), "the page's title")
    # Each field named by its label, asking on-screen keyboards for digits.
    names = q.page.evaluate("E2E.fields().map(function (f) { return [document.getElementById("
                            "f.getAttribute('aria-labelledby')).textContent, f.inputMode,"
                            " getComputedStyle(f).textAlign]; })")
    expect(names, [[LABELS[f], "numeric", "right"] for f in FIELDS_FROM_THE_TOP],
           "the fields' names, keyboards and alignment")
    expect(q.page.evaluate("E2E.refused"), [], "what the page's policy refused")


def scenario_hints(q):
    """Hovering shows each control's hint as a tooltip, on two lines where it has a break."""
    for expression, hint in ((q.element("address"), LONG_ADDRESS_HINT),
                             (q.element("CV18"), LONG_ADDRESS_HINT),
                             (q.element("value"), "CV Value"), (q.bit(5), "  bit 5, value [0/32]")):
        x, y, w, h = q.rect(expression)
        q.page.move(x + w / 2, y + h / 2)
        wait_for(lambda: q.state()["tooltip"] == hint, "the tooltip %r" % hint)
        rows = q.page.evaluate("document.querySelector('.qw-tooltip').getClientRects()[0]"
                               ".height > 2 * parseFloat(getComputedStyle("
                               "document.querySelector('.qw-tooltip')).fontSize)")
        expect(rows, "\n" in hint, "the tooltip on two lines")
        q.page.move(5, 5)
        wait_for(lambda: q.state()["tooltip"] is None, "the tooltip to go")


def scenario_filter(q):
    """A refused key shows the message and types nothing; Backspace and Delete edit."""
    q.select_all_of("value")
    q.page.type("12")
    q.page.press(browser.Key.of_char("a"))
    box = q.wait_for_box()
    expect(box.look(), ("quillet", [FILTER_MESSAGE], False, ["OK"]), "the filter's message")
    q.dismiss(box, "OK")
    q.back_to_main()
    expect(text_of(q, "value"), "12", "the letter was not typed")
    q.page.press(browser.KEYS["End"])
    q.page.press(browser.KEYS["Backspace"])
    wait_for(lambda: text_of(q, "value") == "1", "Backspace deleted")
    q.page.press(browser.KEYS["Home"])
    q.page.press(browser.KEYS["Delete"])
    wait_for(lambda: text_of(q, "value") == "", "Delete deleted")
    expect(q.dialogs(), [], "no message for Backspace and Delete")


def scenario_on_screen_keyboard(q):
    """Text from an on-screen keyboard (input events, no key events) meets the same filter."""
    q.select_all_of("value")
    q.page.insert_text("12")
    wait_for(lambda: text_of(q, "value") == "12", "12 from the on-screen keyboard")
    q.page.insert_text("a")
    box = q.wait_for_box()
    expect(box.texts, [FILTER_MESSAGE], "message")
    q.dismiss(box, "OK")
    q.back_to_main()
    expect(text_of(q, "value"), "12", "the letter was not typed")
    q.page.press(browser.KEYS["Enter"])
    wait_for(lambda: q.checked() == bits_of(12), "the bits of 12")


def scenario_input_method(q):
    """Text that an input method composes shows as it is composed; once committed, it is typed
    through the same filter."""
    q.select_all_of("value")
    q.page.compose(["4", "42"], "42")
    wait_for(lambda: text_of(q, "value") == "42", "42 from the input method, over the selection")
    expect(q.dialogs(), [], "no message for digits")
    q.page.compose(["x"], "x")
    box = q.wait_for_box()
    expect(box.texts, [FILTER_MESSAGE], "message")
    q.dismiss(box, "OK")
    q.back_to_main()
    expect(text_of(q, "value"), "42", "the letter was not typed")
    # Keys pressed just before a composition, back to back with it, take effect before it.
    q.page.type("1")
    wait_for(lambda: text_of(q, "value") == "421", "421 typed")
    q.settle()
    q.page.press_back_to_back([(browser.KEYS["Backspace"], 0), (browser.KEYS["Home"], 0)],
                              composed=[(["5"], "5")])
    q.settle()
    expect(text_of(q, "value"), "542", "Backspace and Home, then the composed 5")
    # A composition that begins before the last one's text has been typed.
    q.select_all_of("value")
    q.page.press_back_to_back([], composed=[(["1"], "1"), (["2"], "2"), (["x"], "x")])
    box = q.wait_for_box()
    expect(box.texts, [FILTER_MESSAGE], "message")
    q.dismiss(box, "OK")
    q.back_to_main()
    expect(text_of(q, "value"), "12", "two compositions back to back, then the letter refused")


def scenario_keys_in_the_order_typed(q):
    """Keys sent back to back, faster than the program takes them: the field's own editing
    keys (Home, Delete, the arrows) wait for those queued before them."""
    modifiers = {0: 0, 1: browser.SHIFT, 2: browser.CTRL}
    for text, keys, left in scenarios.KEYS_IN_ORDER:
        q.select_all_of("address")
        q.page.type(text)
        wait_for(lambda: text_of(q, "address") == text, "%r typed" % text)
        q.settle()
        q.page.press_back_to_back([(browser.KEYS.get(k) or browser.Key.of_char(k), modifiers[m])
                                   for k, m in keys])
        q.settle()
        expect(text_of(q, "address"), left, "%r after %r" % (text, keys))
        expect(q.dialogs(), [], "no message")


ELEVEN_NINES = "9" * 11


# Loading the page. A slow host: every request takes a fifth of a second to answer and the
# page's files come at 64 KiB/s (the http.server here does not compress them), so the program
# takes seconds to arrive.
SLOW_HOST = dict(latency=0.2, rate=64 * 1024)


def scenario_starts_on_a_slow_network(q):
    """While the program is on its way the page shows the window as it starts; then the
    program takes it over, and it works."""
    wait_for(lambda: q.safe_state().get("window"), "the window the page comes with")
    expect(q.state()["takenOver"], False, "the program still on its way")
    q.wait_until_ready(timeout=60)
    scenario_start_state(q)
    scenario_long_address(q)


def scenario_says_so_when_a_file_is_missing(reason):
    """A host without the module or the program's script, or one that does not answer for the
    module: the page says that Quillet could not run, with the reason, and the window it came
    with shows that it takes nothing."""
    def run(q):
        text = wait_for(lambda: q.safe_state().get("failed"),
                        "the page to say that Quillet could not run")
        expect(text.startswith("Quillet could not run here: %s" % reason), True,
               "the reason, in %r" % text)
        wait_for(lambda: q.page.evaluate("document.readyState === 'complete'"), "the load")
        state = q.state()
        expect((state["failed"], state["window"], state["usable"], state["takenOver"]),
               (text, True, False, False), "the message, over a window that is not usable")
    return run


# The page before the program has come: a host that holds the module back until the scenario
# lets it go, a new one for each scenario (a first visit, with no worker yet).

def before_the_program(scenario):
    """scenario(q, host) on a page whose module the host holds back."""
    def run(q):
        wait_for(lambda: q.safe_state().get("window"), "the window the page comes with")
        # The page's autofocus, which the browser gives at its first rendering.
        wait_for(lambda: q.focus() == "address", "the long address's focus")
        expect(q.state()["takenOver"], False, "the module held back")
        scenario(q, q.host)
    return run


def scenario_window_before_the_program(q, host):
    """The page comes with the whole window in its start state, and the program takes over
    those very elements: every element, its names, roles, hints, texts, ticks and place the
    same before and after."""
    scenario_start_state(q)
    before = q.page.evaluate("E2E.describe()")
    q.page.evaluate("E2E.keep()")
    host.release()
    q.wait_until_ready()
    expect(q.page.evaluate("E2E.same()"), True, "the same elements, and no others")
    after = q.page.evaluate("E2E.describe()")
    for b, a in zip(before, after):
        expect(a, b, "an element after the program took over")
    scenario_long_address(q)


def scenario_input_before_the_program(q, host):
    """What the user does before the program has come waits for it, in order, and shows
    nothing meanwhile: an address confirmed, then a box clicked."""
    q.type("1000")
    q.press("Enter")
    q.click("bit3")
    expect((q.texts(), q.checked(), q.state()["takenOver"]),
           (["3", "192", "3", "3"], bits_of(3), False), "nothing shown before the program")
    host.release()
    q.wait_for(lambda: address_texts(q) == ["1000", "195", "232"], "CV17 and CV18 of 1000")
    q.wait_for(lambda: text_of(q, "value") == "11", "the CV value 11")
    expect(q.checked(), bits_of(11), "bits 0, 1 and 3 ticked")
    expect(q.weights(), scenarios.weights_of(11), "weights in the captions")
    q.wait_for(lambda: q.focus() == "bit3", "the box has the focus")
    expect((q.dialogs(), q.state()["typedByTheBrowser"]), ([], []), "no box, no browser typing")


def scenario_composed_before_the_program(q, host):
    """An input method's text committed before the program has come, then a key typed after
    it: once the program runs, both go through the filter in the order they came."""
    q.page.compose(["4", "42"], "42")
    q.type("0")
    q.press("Enter")
    expect(q.state()["takenOver"], False, "the module held back")
    host.release()
    q.wait_for(lambda: address_texts(q) == ["420", "193", "164"], "CV17 and CV18 of 420")
    expect(q.dialogs(), [], "no box")


def scenario_paste_before_the_program(q, host):
    """Text pasted between keys typed before the program has come lands between them."""
    q.type("1")
    q.paste("23")
    q.type("4")
    q.press("Enter")
    expect((q.texts(), q.state()["takenOver"]), (["3", "192", "3", "3"], False),
           "nothing shown before the program")
    host.release()
    q.wait_for(lambda: address_texts(q) == ["1234", "196", "210"], "CV17 and CV18 of 1234")
    expect(q.dialogs(), [], "no box")


def scenario_refused_letter_before_the_program(q, host):
    """A letter typed before the program has come never shows; once it runs, the message for
    it comes once, and the field keeps the digits."""
    # As select_all_of does, but with no focus to wait for: the click waits too.
    x, y, w, h = q.rect(q.element("value"))
    q.page.click(x + w - 6, y + h / 2)
    q.press("End")
    q.press("Home", scenarios.SHIFT)
    q.type("12a")
    expect((q.texts(), q.focus(), q.state()["takenOver"]),
           (["3", "192", "3", "3"], "address", False), "nothing shown before the program")
    host.release()
    box = q.wait_for_box()
    expect(box.texts, [FILTER_MESSAGE], "message")
    q.dismiss(box, "OK")
    q.back_to_main()
    q.settle()
    state = q.state()
    expect((text_of(q, "value"), state["dialogsShown"], state["typedByTheBrowser"]),
           ("12", 1, []), "the field, the messages shown, the browser's own typing")


def restart_after_cancel(q):
    """The page offers to start the program again."""
    q.click_at("document.querySelector('#quillet button')")
    wait_for(lambda: q.safe_state().get("window"), "the window again")
    wait_for(lambda: address_texts(q) == ["3", "192", "3"], "a new start")


scenario_long_address = scenarios.long_address
def scenario_ctrl_and_a_letter_on_a_box(q):
    """Ctrl and a letter with a box focused is the window's, as in a field: the browser's own
    shortcut for it (Ctrl+R reloads the page) would lose what the user has typed."""
    q.confirm("address", "1000")
    q.wait_for(lambda: scenarios.address_texts(q) == ["1000", "195", "232"], "1000 confirmed")
    q.click("bit0")
    q.wait_for(lambda: scenarios.text_of(q, "value") == "2", "bit 0 cleared")
    q.page.evaluate("(window.stillTheSamePage = true)")
    for letter in "RPSF":
        q.press(letter, scenarios.CTRL)
    q.press("Space")
    q.wait_for(lambda: scenarios.text_of(q, "value") == "3", "Space ticks bit 0 again")
    expect(q.page.evaluate("window.stillTheSamePage === true"), True, "the same page")
    expect(scenarios.address_texts(q), ["1000", "195", "232"], "the address kept")
    expect(q.dialogs(), [], "no message")


scenario_bit_click = scenarios.bit_click

SCENARIOS = [
    ("StartState", scenario_start_state),
    ("Hints", scenario_hints),
    ("Filter", scenario_filter),
    ("OnScreenKeyboard", scenario_on_screen_keyboard),
    ("InputMethod", scenario_input_method),
    ("KeysInTheOrderTyped", scenario_keys_in_the_order_typed),
    ("CtrlAndALetterOnABox", scenario_ctrl_and_a_letter_on_a_box),
] + scenarios.shared(report_ends_then=restart_after_cancel)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", choices=sorted(browser.ENGINES), default="chromium")
    parser.add_argument("--skip-missing", action="store_true")
    parser.add_argument("--filter", default="")
    parser.add_argument("--artifacts")
    parser.add_argument("page_dir")
    args = parser.parse_args(argv)
    engine = browser.ENGINES[args.engine]
    missing = browser.missing_for(engine, args.page_dir)
    if missing:
        print("SKIPPED: " + missing, flush=True)
        return 77 if args.skip_missing else 2

    folder = os.path.abspath(args.page_dir)
    server = browser.StaticServer(folder)
    # A host that serves the module as plain bytes (no media type of its own for .wasm).
    untyped = browser.StaticServer(folder, types={".wasm": "application/octet-stream"})
    # Hosts without the module or the script, where the rest of the page comes well after
    # the missing file's answer.
    late_body = ("index.html", "<body>", 1.0)
    without_module = browser.StaticServer(folder, withheld=("quillet.wasm",), stalled=late_body)
    slow = browser.StaticServer(folder, **SLOW_HOST)
    without_script = browser.StaticServer(folder, withheld=("quillet.js",), stalled=late_body)
    # The program waits for the page's style sheet before it starts: it must start without it.
    without_style = browser.StaticServer(folder, withheld=("quillet.css",))
    # A host whose module never comes (a first visit as the network goes).
    unanswered = browser.StaticServer(folder, unanswered=("quillet.wasm",))
    hosts = [server, untyped, without_module, without_script, without_style, slow, unanswered]
    try:
        with engine() as b:
            print("%s: %s" % (args.engine, b.version()), flush=True)
            page = "index.html"
            def held_back():
                host = browser.StaticServer(folder, held=("quillet.wasm",))
                hosts.append(host)
                q = Quillet(b, host.url + page, ready=False)
                q.host = host
                return q

            loading = [
                ("WindowBeforeTheProgram", before_the_program(scenario_window_before_the_program),
                 held_back),
                ("InputBeforeTheProgram", before_the_program(scenario_input_before_the_program),
                 held_back),
                ("ComposedBeforeTheProgram",
                 before_the_program(scenario_composed_before_the_program), held_back),
                ("RefusedLetterBeforeTheProgram",
                 before_the_program(scenario_refused_letter_before_the_program), held_back),
            ] + ([
                # Firefox's and WebKit's drivers have no clipboard (Quillet.paste).
                ("PasteBeforeTheProgram", before_the_program(scenario_paste_before_the_program),
                 held_back),
            ] if args.engine == "chromium" else []) + [
                ("StartsWhereTheHostDoesNotNameTheModuleType", scenario_long_address,
                 lambda: Quillet(b, untyped.url + page)),
                ("StartsOnASlowNetwork", scenario_starts_on_a_slow_network,
                 lambda: Quillet(b, slow.url + page, ready=False)),
                ("SaysSoWhenTheModuleIsMissing", scenario_says_so_when_a_file_is_missing(
                    "quillet.wasm: 404"),
                 lambda: Quillet(b, without_module.url + page, ready=False)),
                ("SaysSoWhenTheScriptIsMissing", scenario_says_so_when_a_file_is_missing(
                    "quillet.js: 404"),
                 lambda: Quillet(b, without_script.url + page, ready=False)),
                ("SaysSoWhenTheModuleDoesNotCome", scenario_says_so_when_a_file_is_missing(
                    "quillet.wasm: "),
                 lambda: Quillet(b, unanswered.url + page, ready=False)),
                ("StartsWithoutItsStyleSheet", scenario_long_address,
                 lambda: Quillet(b, without_style.url + page)),
            ]
            return scenarios.run(SCENARIOS + loading, args.filter,
                                 lambda: Quillet(b, server.url + page),
                                 keep_screenshot(args.artifacts) if args.artifacts else None)
    finally:
        for s in hosts:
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
