"""What the end-to-end drivers written in Python share (tests/gtk/e2e_gtk.py,
tests/web/e2e_web.py): the failure of a scenario, expectations, bounded polls, the window's
texts for a value, and the run of a list of scenarios with its report."""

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
