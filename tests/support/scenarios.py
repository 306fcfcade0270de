"""The end-to-end scenarios written in Python, once, over a small driver per platform (Window:
tests/gtk/e2e_gtk.py drives the GTK window, tests/web/e2e_web.py the web page), with what they
share: the failure of a scenario, expectations, bounded polls, the window's texts, and the run
of a list of scenarios with its report. Each platform's file keeps only its driver and the
scenarios that only it has."""

import time
import traceback


class Failure(Exception):
    pass


def expect(actual, expected, what):
    if actual != expected:
        raise Failure("%s\n      actual: %r\n    expected: %r" % (what, actual, expected))


def wait_for(probe, what, timeout, interval=0.05):
    """Polls probe every interval seconds until it returns something true, which it returns;
    a Failure once timeout seconds have gone by."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def bits_of(value):
    """The bit boxes' states for a CV value, bit 0 first."""
    return [bool(value >> i & 1) for i in range(8)]


def weights_of(value):
    """The weight fields that end the boxes' captions for a CV value, bit 0 first."""
    return ["%3d" % ((1 << i) if value >> i & 1 else 0) for i in range(8)]


# Keys pressed back to back in a field, as fast as they can come: (text typed first, the keys
# as (name, modifiers) with SHIFT 1 and CTRL 2, the text they leave). Each takes effect in the
# order it came, whether the field's own editing acts on it or the program does.
KEYS_IN_ORDER = [
    ("1234", [("Backspace", 0), ("Backspace", 0), ("Home", 0), ("Delete", 0)], "2"),
    ("8765", [("Backspace", 0), ("Home", 0), ("Delete", 0), ("End", 0), ("Backspace", 0)], "7"),
    ("1234", [("ArrowLeft", 0), ("ArrowLeft", 1), ("9", 0), ("Delete", 0)], "129"),
    ("1234", [("Backspace", 0), ("ArrowLeft", 2), ("Delete", 0), ("5", 0)], "523"),
]


def report_of(text):
    """The error report's text for a field's unconvertible text, line breaks as "\\n"."""
    return ('"%s" is an invalid integer.\n\nPress OK to ignore and risk data corruption.\n'
            "Press Cancel to kill the program." % text)


def run(scenarios, name_filter, start, artifacts=None):
    """Runs each (name, scenario) whose name holds name_filter on a window that start()
    opens, and closes it afterwards (its close()); a scenario given as (name, scenario,
    own_start) opens its window with own_start() instead. A scenario that fails, or breaks, is
    reported and the next one runs; artifacts(window, name), when given, keeps what shows
    the failure. Prints the count and returns the exit status: 0 only if every scenario that
    ran passed and at least one ran."""
    passed = failed = 0
    for name, scenario, *own_start in scenarios:
        if name_filter not in name:
            continue
        began = time.monotonic()
        print("[ RUN  ] " + name, flush=True)
        window = None
        try:
            window = (own_start[0] if own_start else start)()
            scenario(window)
        except Exception as e:  # a failure or a broken step: report it, go on
            failed += 1
            print("[ FAIL ] %s: %s" % (name, e if isinstance(e, Failure) else
                                        traceback.format_exc()), flush=True)
            if artifacts:
                artifacts(window, name)
            continue
        finally:
            if window is not None:
                window.close()
        passed += 1
        print("[  OK  ] %s (%.1f s)" % (name, time.monotonic() - began), flush=True)
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 and passed > 0 else 1


# The window.

TITLE = "Quillet   V 1.01.005"
# The fields in the window's Tab order (the bit boxes come after them), as the drivers name
# them; the same order as the random sessions' (tests/sessions/window.h).
FIELDS = ("address", "CV17", "CV18", "value")
# The controls a scenario names: the fields, then the boxes "bit0" to "bit7".
CONTROLS = FIELDS + tuple("bit%d" % i for i in range(8))
# The fields from the top of the window down: the CV value (upper panel), then the long address,
# CV17 and CV18 (lower panel).
FIELDS_FROM_THE_TOP = ("value", "address", "CV17", "CV18")
LABELS = {"address": "Long Address [0-10239]", "CV17": "CV17 Value     [192-231]",
          "CV18": "CV18 Value        [0-255]", "value": "CV Value           [0-255]"}
PANEL_LABELS = ["Long Address Calculator", "CV / Bit Value Calculator"]
LONG_ADDRESS_HINT = "For Long Addressing bit 5 [ value = 32]\n             of CV29 must be set !"
HINTS = {"address": LONG_ADDRESS_HINT, "CV17": LONG_ADDRESS_HINT, "CV18": LONG_ADDRESS_HINT,
         "value": "CV Value"}
CLIENT_SIZE = (296, 536)
# Each field's place in the client area, and its size.
FIELD_BOUNDS = {"address": (224, 408, 40, 23), "CV17": (224, 446, 40, 23),
                "CV18": (224, 488, 40, 23), "value": (224, 304, 40, 23)}


def bit_place(i):
    """Bit i's box's top-left corner in the client area."""
    return (24, 48 + 32 * i)


def caption_of(i, value):
    """Bit i's box's caption for a CV value."""
    return "   bit %d , value = 2 to the power of %d   =   %s" % (i, i, weights_of(value)[i])


RANGE_MESSAGE = "Value must be at most 255 or lower"
FILTER_MESSAGE = "Use only numerical characters, Backspace, Delete or Enter"

# The modifiers of a key press.
SHIFT, CTRL = 1, 2


class Window:
    """What a scenario does with the window and reads from it, as a person would: one process
    of the program, started for the scenario. Each platform's driver is one of these. Controls
    are named as in CONTROLS; keys by their DOM names ("Enter", "Tab", "Space", "Home", "End",
    "Backspace", "Delete", "Escape", "ArrowLeft", "ArrowRight", or a character) with SHIFT and
    CTRL. A box's dismissal ("how") is a button's text, "close box", or a key's name."""

    interval = 0.05  # seconds between polls
    timeout = 10.0  # seconds, for anything the program does in answer to input

    def wait_for(self, probe, what, timeout=None):
        """Polls probe until it returns something true, which it returns."""
        return wait_for(probe, what, timeout or self.timeout, self.interval)

    # What the window shows.

    def texts(self):
        """The fields' texts, in FIELDS order."""
        raise NotImplementedError

    def selected(self, field):
        """The selected part of field's text."""
        raise NotImplementedError

    def checked(self):
        """The bit boxes' states, bit 0 first."""
        raise NotImplementedError

    def captions(self):
        """The bit boxes' captions, bit 0 first."""
        raise NotImplementedError

    def weights(self):
        """The weight fields that end the boxes' captions."""
        return [c[-3:] for c in self.captions()]

    def labels(self):
        """Every label's text in the window."""
        raise NotImplementedError

    def focus(self):
        """The control that has the focus (CONTROLS), or None."""
        raise NotImplementedError

    def client_size(self):
        raise NotImplementedError

    def bounds(self, control):
        """The control's (x, y, width, height) in the client area."""
        raise NotImplementedError

    def dialogs(self):
        """The message boxes showing (empty when none)."""
        raise NotImplementedError

    def running(self):
        """Whether the program still runs."""
        raise NotImplementedError

    # Input.

    def click(self, control):
        raise NotImplementedError

    def type(self, text):
        raise NotImplementedError

    def press(self, key, modifiers=0):
        raise NotImplementedError

    def select_all_of(self, field):
        """Clicks into the field and selects its text with keys that type nothing."""
        raise NotImplementedError

    def confirm(self, field, text):
        """Types text over the field's text and presses Enter."""
        self.select_all_of(field)
        self.type(text)
        self.wait_for(lambda: self.texts()[FIELDS.index(field)] == text, "%r typed" % text)
        self.press("Enter")

    def error_report(self):
        """Puts an unconvertible text into a field, in the platform's own way, and confirms it;
        returns the text (the error report is then coming)."""
        raise NotImplementedError

    def close_window(self):
        """The main window's close box."""
        raise NotImplementedError

    # What the random sessions do besides (tests/support/session_runner.py). paste and clear
    # return False where no real input does it here (and then do nothing).

    def paste(self, text):
        """Pastes text into the focused field through its context menu, over its selection."""
        raise NotImplementedError

    def clear(self):
        """Empties the focused field with keys that the filter never sees."""
        raise NotImplementedError

    def key_down(self, key):
        """A key's press alone: it stays down until key_up."""
        raise NotImplementedError

    def key_up(self, key):
        raise NotImplementedError

    def deactivate(self):
        """Another window takes the focus, as another program's would."""
        raise NotImplementedError

    def activate(self):
        """The window takes the focus back."""
        raise NotImplementedError

    def active(self):
        """Whether the window has the focus."""
        raise NotImplementedError

    def exit_status(self):
        """Once the program has ended, its exit status."""
        raise NotImplementedError

    # Boxes and the end.

    def settle(self):
        """Waits until the program has handled all the input so far, and the work it brought:
        a box that any of it shows is then up."""
        raise NotImplementedError

    def wait_for_box(self):
        """Waits for a message box to show with the focus; returns it as a Box."""
        raise NotImplementedError

    def dismiss(self, box, how):
        raise NotImplementedError

    def closed(self, box):
        """Whether the box has gone (another may have come up since)."""
        raise NotImplementedError

    def back_to_main(self):
        """Waits for the box to close and the main window to have the focus again."""
        raise NotImplementedError

    def ended(self):
        """Waits for the program to end, and expects it to end with status 0."""
        raise NotImplementedError

    def close(self):
        """Ends the process if it still runs, and cleans up."""
        raise NotImplementedError


class Box:
    """A message box as it shows: its title, its texts, whether it has an icon, its buttons'
    texts in the order shown."""

    def __init__(self, title, texts, has_icon, buttons):
        self.title, self.texts, self.has_icon, self.buttons = title, texts, has_icon, buttons

    def look(self):
        return (self.title, self.texts, self.has_icon, self.buttons)


def text_of(q, field):
    return q.texts()[FIELDS.index(field)]


def address_texts(q):
    """The long address, CV17 and CV18."""
    return q.texts()[:3]


# The scenarios that every platform runs.

def start_state(q):
    """The window as it starts: sizes, places, texts, ticks, captions, labels, the focus."""
    expect(q.client_size(), CLIENT_SIZE, "the client area's size")
    expect(q.texts(), ["3", "192", "3", "3"], "fields")
    expect(q.checked(), bits_of(3), "ticked bits")
    expect(q.weights(), weights_of(3), "weights in the captions")
    expect(q.captions()[0], "   bit 0 , value = 2 to the power of 0   =     1", "caption")
    expect(sorted(q.labels()), sorted(list(LABELS.values()) + PANEL_LABELS), "labels")
    for field in FIELDS:
        expect(q.bounds(field), FIELD_BOUNDS[field], field + " bounds")
    for i in range(8):
        expect(q.bounds("bit%d" % i)[:2], bit_place(i), "bit %d's place" % i)
    expect(q.focus(), "address", "the long address has the focus")
    q.wait_for(lambda: q.selected("address") == "3", "its text selected")


def long_address(q):
    """The long address confirmed with Enter: CV17 and CV18 calculated, the text selected."""
    q.confirm("address", "1000")
    q.wait_for(lambda: address_texts(q) == ["1000", "195", "232"], "CV17 and CV18 of 1000")
    q.settle()
    expect(q.dialogs(), [], "no box")
    expect(q.selected("address"), "1000", "Enter selects the whole text")
    expect(q.checked(), bits_of(3), "bits untouched")


def bit_click(q):
    q.click("bit3")
    q.wait_for(lambda: text_of(q, "value") == "11", "the CV value 11")
    q.wait_for(lambda: q.checked() == bits_of(11), "bits 0, 1 and 3 ticked")
    expect(q.weights(), weights_of(11), "weights in the captions")
    # Polled: on the accessibility bus the focus comes after the texts.
    q.wait_for(lambda: q.focus() == "bit3", "the box has the focus")


def tab_and_space(q):
    """Tab confirms the field it leaves and selects the next one's text; Space ticks a box;
    Shift+Tab goes back."""
    q.select_all_of("CV18")
    q.type("0")
    q.press("Tab")
    q.wait_for(lambda: address_texts(q) == ["0", "192", "0"],
               "the address of CV17 192 with CV18 0")
    # After CV18, the lower panel's last stop, the upper panel's first: the CV value.
    q.wait_for(lambda: q.focus() == "value", "the CV value's focus")
    expect(q.selected("value"), "3", "the CV value selected")
    q.press("Tab")
    q.wait_for(lambda: q.focus() == "bit0", "bit 0's focus")
    q.press("Space")
    q.wait_for(lambda: text_of(q, "value") == "2", "the CV value without bit 0")
    expect(q.checked(), bits_of(2), "ticked bits")
    q.press("Tab", SHIFT)
    q.wait_for(lambda: q.focus() == "value", "the CV value's focus again")
    expect(q.selected("value"), "2", "the CV value selected")


def range_message(how):
    """The range message, dismissed as how says; the field then holds the largest value."""
    def run(q):
        q.confirm("value", "300")
        box = q.wait_for_box()
        expect(box.look(), ("quillet", [RANGE_MESSAGE], False, ["OK"]), "the box")
        q.dismiss(box, how)
        q.back_to_main()
        q.wait_for(lambda: q.checked() == bits_of(255), "all bits ticked")
        expect(text_of(q, "value"), "255", "the CV value")
        expect(q.weights(), weights_of(255), "weights in the captions")
        q.settle()
        expect(q.dialogs(), [], "no second box")
    return run


def box_click_after_the_range_message(q):
    """A click on a box while the field holds an out-of-range value: the field's message
    first, then the click still toggles the box."""
    q.select_all_of("value")
    q.type("300")
    q.wait_for(lambda: text_of(q, "value") == "300", "'300' typed")
    q.click("bit3")
    box = q.wait_for_box()
    expect(box.texts, [RANGE_MESSAGE], "the range message")
    q.dismiss(box, "OK")
    q.back_to_main()
    q.wait_for(lambda: text_of(q, "value") == "247", "the CV value 255 less bit 3")
    expect(q.checked(), bits_of(247), "ticked bits")
    expect(q.weights(), weights_of(247), "weights in the captions")
    # Polled: on the accessibility bus the focus comes after the texts, under load later.
    q.wait_for(lambda: q.focus() == "bit3", "bit 3's focus")


def expect_report(q, text):
    """Waits for the error report on text, and returns it."""
    box = q.wait_for_box()
    expect(box.look(), ("quillet", [report_of(text)], True, ["OK", "Cancel"]),
           "the error report")
    return box


def error_report_shown(q):
    """The error report for an unconvertible text confirmed; returns the box and the text."""
    text = q.error_report()
    return expect_report(q, text), text


def error_report_ok(q):
    """OK on the error report goes on, the field keeping its text."""
    box, text = error_report_shown(q)
    q.dismiss(box, "OK")
    q.back_to_main()
    q.settle()
    expect((q.running(), q.dialogs()), (True, []), "goes on, no box")
    expect(text_of(q, "value"), text, "the field keeps its text")
    expect(q.checked(), bits_of(3), "bits untouched")
    q.confirm("value", "12")
    q.wait_for(lambda: q.checked() == bits_of(12), "the program goes on: bits of 12")


def error_report_ends(how, then=None):
    """The error report answered with Cancel, Escape or its close box: the program ends at
    once, with status 0; then(q), when given, checks what the platform shows after."""
    def run(q):
        box, _ = error_report_shown(q)
        q.dismiss(box, how)
        q.ended()
        if then:
            then(q)
    return run


def close(q):
    """The close box ends the program at once, unconfirmed text and all, with no message."""
    q.select_all_of("address")
    q.type("77")
    q.wait_for(lambda: text_of(q, "address") == "77", "77 typed")
    q.close_window()
    q.ended()


def shared(report_ends_then=None):
    """The scenarios that every platform runs, as (name, scenario) in the order they run, with
    the dismissal keys' names: Enter and Escape. report_ends_then: a check after the report
    ended the program with Cancel (error_report_ends)."""
    return [
        ("LongAddressConfirmedWithEnter", long_address),
        ("BitClick", bit_click),
        ("TabAndSpace", tab_and_space),
        ("RangeMessageDismissedWithEnter", range_message("Enter")),
        ("RangeMessageDismissedWithEscape", range_message("Escape")),
        ("RangeMessageDismissedWithTheCloseBox", range_message("close box")),
        ("BoxClickAfterTheRangeMessage", box_click_after_the_range_message),
        ("ErrorReportOkGoesOn", error_report_ok),
        ("ErrorReportCancelEndsWithStatusZero", error_report_ends("Cancel", report_ends_then)),
        ("ErrorReportEscapeEndsWithStatusZero", error_report_ends("Escape")),
        ("ErrorReportCloseBoxEndsWithStatusZero", error_report_ends("close box")),
        ("CloseEndsWithStatusZero", close),
    ]
