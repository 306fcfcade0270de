#!/usr/bin/python3
"""Runs the toolkit's contract test on the web backend (widgets_web_test) in one browser engine.

The test is a page; its GoogleTest output comes through the page's outbox, which this script
polls, and is printed here; the exit status is the test's. The page asks, through the same
outbox, for each action of its user, which this script makes with real input (browser.py: keys
and a mouse, another tab taking the focus) before it says the action is done; when a box
shows, the page says how the test wants it answered, and this script answers it with input
too.

    run_contract.py [--engine chromium|firefox|webkit] [--skip-missing] [--timeout S]
                    [--filter GTEST_FILTER] TEST_DIR

TEST_DIR holds widgets_web_test.html and what it loads (build/web/tests/web). With
--skip-missing, a test not built or a browser not installed is not a failure: it says so and
exits with 77, which CTest reports as skipped.
"""

import argparse
import json
import os
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import browser  # noqa: E402
import cpp_enums  # noqa: E402

WAIT = 10.0  # seconds, for anything the page does in answer to input
PAGE = "widgets_web_test.html"

# How the test wants a box answered (contract::Answer, which the contract page passes on),
# and how the page marks a dialog's buttons (web.h's DialogAnswer): numbers from the headers.
_ANSWER = cpp_enums.enum_values("tests/widgets/contract_boxes.h", "Answer")
CLICK_OK, CLICK_CANCEL, ENTER, ESCAPE, CLOSE_BUTTON = (
    _ANSWER[name] for name in ("kClickOk", "kClickCancel", "kEnter", "kEscape", "kCloseButton"))
_DIALOG = cpp_enums.enum_values("src/widgets/web/web.h", "DialogAnswer")


def key_of(vk):
    if ord("A") <= vk <= ord("Z") or ord("0") <= vk <= ord("9"):
        return browser.Key.of_char(chr(vk).lower())
    for key in browser.KEYS.values():
        if key.vk == vk:
            return key
    raise ValueError("no key for virtual-key code %d" % vk)


class Harness:
    def __init__(self, page, browser_):
        self.page = page
        self.browser = browser_
        self.status = None

    def centre(self, selector):
        r = self.page.evaluate(
            "(() => { const r = document.querySelector(%s).getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % json.dumps(selector))
        return r

    def has_focus(self):
        return self.page.evaluate("document.hasFocus()")

    def handle(self, request):
        op = request["op"]
        if op == "type":
            self.page.type(request["text"])
        elif op == "press":
            self.page.press(key_of(request["vk"]), request["modifiers"])
        elif op == "click":
            self.page.click(request["x"], request["y"])
        elif op == "deactivate":
            self.page.deactivate()
        elif op == "activate":
            self.page.activate()
        elif op == "sync":
            pass
        elif op == "answer":
            self.answer(request["how"], request["dialog"])
            return  # the page waits for the answer itself, not for a reply
        elif op == "exit":
            self.status = request["status"]
            if request.get("error"):
                print("the test ended with an error: %s" % request["error"], flush=True)
            return
        elif op == "print":
            print(request["text"], flush=True)
            return
        elif op == "error":
            print("page error: %s" % request["text"], flush=True)
            self.status = 1
            return
        else:
            raise browser.BrowserError("unknown request %r" % request)
        self.page.evaluate("QT.reply(%d)" % request["id"])

    def answer(self, how, dialog):
        box = '.qw-dialog[data-dialog="%d"]' % dialog
        if how == CLICK_OK:
            self.page.click(*self.centre(box + ' button[data-answer="%d"]' % _DIALOG["kOk"]))
        elif how == CLICK_CANCEL:
            self.page.click(*self.centre(box + ' button[data-answer="%d"]' % _DIALOG["kCancel"]))
        elif how == ENTER:
            # A person's release of Enter comes well after the press, by when the box has
            # closed on the press and the window has the focus back: the release goes there.
            self.page.key("keyDown", browser.KEYS["Enter"])
            self.page.wait_for(
                "!document.querySelector(%s) && QW.idOf(document.activeElement) > 0"
                % json.dumps(box), "the box to close on Enter")
            self.page.key("keyUp", browser.KEYS["Enter"])
        elif how == ESCAPE:
            self.page.press(browser.KEYS["Escape"])
        elif how == CLOSE_BUTTON:
            self.page.click(*self.centre(box + " .qw-close"))


# What the page has said since the last poll.
OUTBOX = "typeof QT_OUTBOX === 'undefined' ? [] : QT_OUTBOX.splice(0)"


def run(engine, test_dir, timeout, gtest_filter):
    server = browser.StaticServer(test_dir)
    try:
        with engine() as b:
            print("%s: %s" % (engine.engine, b.version()), flush=True)
            page = b.new_page()
            page.activate()
            url = server.url + PAGE
            if gtest_filter:
                url += "?filter=" + urllib.parse.quote(gtest_filter)
            page.navigate(url)
            harness = Harness(page, b)
            deadline = time.monotonic() + timeout
            while harness.status is None:
                if time.monotonic() > deadline:
                    print("run_contract: the test did not end within %.0f s" % timeout,
                          flush=True)
                    return 124
                said = page.evaluate(OUTBOX)
                for request in said:
                    harness.handle(request)
                if not said:
                    time.sleep(0.01)
            return harness.status
    finally:
        server.close()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--engine", choices=sorted(browser.ENGINES), default="chromium")
    parser.add_argument("--skip-missing", action="store_true")
    parser.add_argument("--timeout", type=float, default=240)
    parser.add_argument("--filter", default="")
    parser.add_argument("test_dir")
    args = parser.parse_args(argv)
    engine = browser.ENGINES[args.engine]
    missing = engine.missing()
    if not missing and not os.path.exists(os.path.join(args.test_dir, PAGE)):
        missing = "no %s (build the web preset)" % os.path.join(args.test_dir, PAGE)
    if missing:
        print("SKIPPED: " + missing, flush=True)
        return 77 if args.skip_missing else 2
    return run(engine, os.path.abspath(args.test_dir), args.timeout, args.filter)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
