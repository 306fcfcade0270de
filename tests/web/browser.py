"""The browsers that the web tiers drive: one interface, one implementation per engine.

- chromium (Blink): headless Chromium, through the DevTools protocol;
- firefox (Gecko): headless Firefox ESR, through WebDriver BiDi, which Firefox serves itself
  when started with --remote-debugging-port;
- webkit (WebKitGTK): its MiniBrowser, through WebKitWebDriver (W3C WebDriver); it shows a real
  window, so it needs an X display (the tiers run it on one of their own: with-display).

One browser per run, with a fresh profile (or, for WebKit, data folders) of its own, removed at
the end; a Page is one tab of it. Input is the browser's own handling of keys and a mouse:
Input.dispatchKeyEvent and Input.dispatchMouseEvent in Chromium, WebDriver's actions
(input.performActions in BiDi, POST .../actions in WebDriver) in the others, default actions
included. The page's files are served from a folder by Python's http.server on the loopback
address, as any static host would serve them.

Text that comes from no key of its own, as an on-screen keyboard or an input method commits
it, is the engine's own input for input methods: Input.insertText and Input.imeSetComposition
in Chromium, Gecko's input processor in Firefox, GTK's built-in input method in WebKitGTK.

Every wait is bounded: a call that gets no answer, or a page that never says what a caller
waits for, raises Timeout.
"""

import base64
import functools
import glob
import http.server
import io
import json
import os
import queue
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

try:
    import websocket
except ImportError:  # said by missing()
    websocket = None

CALL_TIMEOUT = 30.0  # seconds for the browser to answer one call
WINDOW_SIZE = (800, 700)


class Timeout(Exception):
    pass


class BrowserError(Exception):
    pass


# The page's files.

class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    # Python 3.11 gives .wasm its media type itself; .js as the current name of its type.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".js": "text/javascript"}
    # Seconds before each answer, and bytes per second of its body (0: as fast as it goes).
    latency = 0.0
    rate = 0

    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every run loads what the build made just now.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def send_head(self):
        if self.latency:
            time.sleep(self.latency)
        return super().send_head()

    def copyfile(self, source, outputfile):
        if not self.rate:
            return super().copyfile(source, outputfile)
        chunk = max(1, self.rate // 20)
        while True:
            data = source.read(chunk)
            if not data:
                return
            outputfile.write(data)
            outputfile.flush()
            time.sleep(len(data) / self.rate)


class _Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A tab closed while a file was on its way (the page's icon, fetched last) is no fault.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class StaticServer:
    """Serves folder on 127.0.0.1 at a free port, from a thread of its own. types: media
    types by file extension in place of the usual ones (as a host that knows no better
    names them); withheld: file names answered with 404 as if they were not there; latency
    (seconds before each answer) and rate (bytes per second): a slow connection; stalled
    (file name, text, seconds): that file's answer stops short of the text for that long, as
    a page whose last part comes late; held: file names whose answer waits until release()
    (bounded by a minute), as a file that takes however long the test needs to come;
    unanswered: file names whose request gets no answer at all, the connection closed, as
    from a network that is gone."""

    def __init__(self, folder, types=None, withheld=(), latency=0.0, rate=0, stalled=None,
                 held=(), unanswered=()):
        gate = self._gate = threading.Event()

        class Handler(_QuietHandler):
            extensions_map = {**_QuietHandler.extensions_map, **(types or {})}

            def _name(self):
                return os.path.basename(self.path.split("?")[0])

            def send_head(self):
                if self._name() in withheld:
                    self.send_error(404, "File not found")
                    return None
                if self._name() in held:
                    gate.wait(60)
                if self._name() in unanswered:
                    self.close_connection = True
                    return None
                return super().send_head()

            def copyfile(self, source, outputfile):
                if not stalled or self._name() != stalled[0]:
                    return super().copyfile(source, outputfile)
                data = source.read()
                at = data.index(stalled[1].encode())
                super().copyfile(io.BytesIO(data[:at]), outputfile)
                outputfile.flush()
                time.sleep(stalled[2])
                super().copyfile(io.BytesIO(data[at:]), outputfile)

        Handler.latency, Handler.rate = latency, rate
        handler = functools.partial(Handler, directory=folder)
        self._server = _Server(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def release(self):
        """The held files' answers go out."""
        self._gate.set()

    def close(self):
        self._gate.set()
        self._server.shutdown()
        self._server.server_close()


# Keys.

SHIFT, CTRL, ALT = 8, 2, 1


class Key:
    """A key as the browser's input layer names it: its DOM key and code, its Windows
    virtual-key code, the text it types (shifted too), and its WebDriver value (the character,
    or the code point that WebDriver gives a key that types none)."""

    def __init__(self, key, code, vk, text="", shifted="", webdriver=None):
        self.key, self.code, self.vk, self.text, self.shifted = key, code, vk, text, shifted
        self.webdriver = webdriver if webdriver is not None else key

    @staticmethod
    def of_char(c):
        if "a" <= c <= "z" or "A" <= c <= "Z":
            lower = c.lower()
            return Key(lower, "Key" + lower.upper(), ord(lower.upper()), lower, lower.upper())
        if "0" <= c <= "9":
            return Key(c, "Digit" + c, ord(c), c, ")!@#$%^&*("[int(c)])
        if c in PUNCTUATION:
            return PUNCTUATION[c]
        raise ValueError("no key for %r" % c)

    def needs_shift(self, c):
        return bool(self.shifted) and c == self.shifted and c != self.text


PUNCTUATION = {
    " ": Key(" ", "Space", 32, " "),
    "-": Key("-", "Minus", 189, "-", "_"),
    "+": Key("=", "Equal", 187, "=", "+"),
    "$": Key("4", "Digit4", 52, "4", "$"),
    ".": Key(".", "Period", 190, ".", ">"),
}

KEYS = {
    "Enter": Key("Enter", "Enter", 13, "\r", webdriver="\ue007"),
    "Tab": Key("Tab", "Tab", 9, webdriver="\ue004"),
    "Escape": Key("Escape", "Escape", 27, webdriver="\ue00c"),
    "Backspace": Key("Backspace", "Backspace", 8, webdriver="\ue003"),
    "Delete": Key("Delete", "Delete", 46, webdriver="\ue017"),
    "Home": Key("Home", "Home", 36, webdriver="\ue011"),
    "End": Key("End", "End", 35, webdriver="\ue010"),
    "ArrowLeft": Key("ArrowLeft", "ArrowLeft", 37, webdriver="\ue012"),
    "ArrowRight": Key("ArrowRight", "ArrowRight", 39, webdriver="\ue014"),
    "Space": Key(" ", "Space", 32, " "),
}

MODIFIER_KEYS = {
    SHIFT: Key("Shift", "ShiftLeft", 16, webdriver="\ue008"),
    CTRL: Key("Control", "ControlLeft", 17, webdriver="\ue009"),
    ALT: Key("Alt", "AltLeft", 18, webdriver="\ue00a"),
}


def strokes(key, modifiers=0):
    """A key's press: (kind, key, modifiers held) for the modifiers going down, the key down
    and up, and the modifiers up again."""
    held = [m for m in (SHIFT, CTRL, ALT) if modifiers & m]
    out = []
    down = 0
    for m in held:
        down |= m
        out.append(("keyDown", MODIFIER_KEYS[m], down))
    out += [("keyDown", key, modifiers), ("keyUp", key, modifiers)]
    for m in reversed(held):
        down &= ~m
        out.append(("keyUp", MODIFIER_KEYS[m], down))
    return out


def strokes_of_text(text):
    out = []
    for c in text:
        k = Key.of_char(c)
        out += strokes(k, SHIFT if k.needs_shift(c) else 0)
    return out


class Page:
    """One tab: what every engine offers the tests."""

    def navigate(self, url):
        raise NotImplementedError

    def evaluate(self, expression, await_promise=False):
        """The value of a JavaScript expression in the page (JSON-serialisable)."""
        raise NotImplementedError

    def add_init_script(self, source):
        """A script that runs in every document loaded in this tab from now on, before the
        page's own."""
        raise NotImplementedError

    def send_keys(self, keys, at_once=False):
        """keys: (kind, Key, modifiers) in order, kind "keyDown" or "keyUp". at_once: each
        sent before the browser has answered for the one before (WebDriver's actions always
        come so: one sequence, dispatched without a pause)."""
        raise NotImplementedError

    def move(self, x, y):
        raise NotImplementedError

    def click(self, x, y):
        raise NotImplementedError

    def insert_text(self, text):
        """Text that comes from no key, as an on-screen keyboard or an IME commits it."""
        raise NotImplementedError

    def compose(self, steps, text):
        """An input method composing steps (texts) in the field, then committing text."""
        raise NotImplementedError

    def activate(self):
        """Brings the tab to the front, with the focus, and waits until the page has it."""
        raise NotImplementedError

    def deactivate(self):
        """Another tab takes the focus, as another program would; waits until the page has
        lost it. activate() brings the page back."""
        if not getattr(self, "_other", None):
            self._other = self.browser.new_page()
        self._other.activate()
        self.wait_for("!document.hasFocus()", "another tab to take the focus")

    def screenshot(self, path):
        raise NotImplementedError

    def close(self):
        raise NotImplementedError

    # What all engines share.

    def button_down(self, x, y):
        """The mouse's primary button pressed at (x, y), and held."""
        raise NotImplementedError

    def button_up(self, x, y):
        raise NotImplementedError

    def key(self, kind, key, modifiers=0):
        k = key if isinstance(key, Key) else Key.of_char(key)
        self.send_keys([(kind, k, modifiers)])

    def press(self, key, modifiers=0):
        """Down and up, with the modifier keys pressed around it."""
        self.send_keys(strokes(key if isinstance(key, Key) else Key.of_char(key), modifiers))

    def type(self, text):
        self.send_keys(strokes_of_text(text))

    def press_back_to_back(self, presses, composed=()):
        """Presses (key, modifiers) one after another, as fast as keys can come; then, just as
        fast, the compositions in composed, each (steps, text) as compose takes them."""
        keys = []
        for key, modifiers in presses:
            keys += strokes(key, modifiers)
        if composed:
            self._keys_then_composed(keys, list(composed))
        else:
            self.send_keys(keys, at_once=True)

    def _keys_then_composed(self, keys, compositions):
        raise NotImplementedError

    def wait_for(self, expression, what, timeout=10.0):
        """Polls a JavaScript expression every 20 ms until it is true; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise Timeout("timed out after %.0f s waiting for %s" % (timeout, what))
            time.sleep(0.02)


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _stop(process, log=None):
    """Ends a browser started in a session of its own, and every process it started there
    (renderers, GPU and network processes), which may still write into its profile."""
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    if process:
        _end_group(process.pid)
    if log:
        log.close()


def _end_group(group):
    try:
        os.killpg(group, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        try:
            os.killpg(group, 0)
        except ProcessLookupError:
            return
        time.sleep(0.05)
    try:
        os.killpg(group, signal.SIGKILL)
    except ProcessLookupError:
        pass


class _Connection:
    """A WebSocket on which calls carry an id and get an answer with it; other messages are
    events, which the tests do not ask for and are let go."""

    def __init__(self, url, name):
        self._name = name
        self._next_id = 0
        self._pending = {}
        self._lock = threading.Lock()
        self._closed = False
        self._ws = websocket.create_connection(url, timeout=CALL_TIMEOUT, suppress_origin=True)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        while True:
            try:
                message = json.loads(self._ws.recv())
            except Exception:
                message = None
            if message is None:
                with self._lock:
                    self._closed = True
                    for slot in self._pending.values():
                        slot.put({"error": {"message": "the connection to %s closed"
                                            % self._name}})
                return
            if message.get("id") is not None:
                with self._lock:
                    slot = self._pending.pop(message["id"], None)
                if slot:
                    slot.put(message)

    def call(self, method, extra=None, **params):
        return self._answer(method, self._send(method, extra, params))

    def call_all(self, calls, extra=None):
        """Sends every (method, params) at once, then waits for each answer."""
        slots = [(method, self._send(method, extra, params)) for method, params in calls]
        return [self._answer(method, slot) for method, slot in slots]

    def _send(self, method, extra, params):
        slot = queue.Queue(maxsize=1)
        with self._lock:
            if self._closed:
                raise BrowserError("the connection to %s is closed" % self._name)
            self._next_id += 1
            message_id = self._next_id
            self._pending[message_id] = slot
        message = {"id": message_id, "method": method, "params": params}
        message.update(extra or {})
        self._ws.send(json.dumps(message))
        return slot

    def _answer(self, method, slot):
        try:
            answer = slot.get(timeout=CALL_TIMEOUT)
        except queue.Empty:
            raise Timeout("%s did not answer %s within %.0f s" % (self._name, method,
                                                                   CALL_TIMEOUT))
        error = answer.get("error")
        if error:
            text = error.get("message") if isinstance(error, dict) else answer.get("message")
            raise BrowserError("%s: %s %s" % (method, error if isinstance(error, str) else "",
                                              text))
        return answer.get("result", {})

    def close(self):
        self._ws.close()


# Chromium (Blink), through the DevTools protocol.

CHROMIUM = "/usr/bin/chromium"


class Session(Page):
    """One attached Chromium page, and calls on it."""

    engine = "chromium"

    def __init__(self, browser, session_id):
        self.browser = browser
        self.id = session_id

    def call(self, method, **params):
        return self.browser.call(method, session=self.id, **params)

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError("%s\n  in: %s" % (text, expression))
        return result["result"].get("value")

    def add_init_script(self, source):
        self.call("Page.addScriptToEvaluateOnNewDocument", source=source)

    def send_keys(self, keys, at_once=False):
        events = [self._key_event(kind, k, modifiers) for kind, k, modifiers in keys]
        if at_once:
            self.browser.call_all([("Input.dispatchKeyEvent", e) for e in events],
                                  session=self.id)
            return
        for e in events:
            self.call("Input.dispatchKeyEvent", **e)

    def _key_event(self, kind, k, modifiers):
        params = dict(type=kind, modifiers=modifiers, key=k.key, code=k.code,
                      windowsVirtualKeyCode=k.vk, nativeVirtualKeyCode=k.vk)
        if kind == "keyDown":
            # With Ctrl or Alt held a key types nothing, as on a desktop.
            text = k.shifted if modifiers & SHIFT and k.shifted else k.text
            if text and not modifiers & (CTRL | ALT):
                params.update(text=text, unmodifiedText=k.text)
            else:
                params["type"] = "rawKeyDown"
            if modifiers & SHIFT and k.shifted:
                params["key"] = k.shifted
        return params

    def insert_text(self, text):
        self.call("Input.insertText", text=text)

    def compose(self, steps, text):
        for method, params in self._composition(steps, text):
            self.call(method, **params)

    @staticmethod
    def _composition(steps, text):
        return [("Input.imeSetComposition", dict(text=step, selectionStart=len(step),
                                                 selectionEnd=len(step))) for step in steps] + [
            ("Input.insertText", dict(text=text))]

    def _keys_then_composed(self, keys, compositions):
        calls = [("Input.dispatchKeyEvent", self._key_event(*k)) for k in keys]
        for steps, text in compositions:
            calls += self._composition(steps, text)
        self.browser.call_all(calls, session=self.id)

    def move(self, x, y):
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)

    def click(self, x, y, button="left"):
        self.move(x, y)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                      clickCount=1)

    def button_down(self, x, y):
        self.move(x, y)
        self.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left",
                  clickCount=1)

    def button_up(self, x, y):
        self.call("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left",
                  clickCount=1)

    def activate(self):
        self.browser.call("Target.activateTarget", targetId=self.target_id)
        self.wait_for("document.hasFocus()", "the page's focus")

    def screenshot(self, path, clip=None):
        params = dict(format="png")
        if clip:
            params["clip"] = dict(clip, scale=1)
        data = self.call("Page.captureScreenshot", **params)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.browser.call("Target.closeTarget", targetId=self.target_id)
        except BrowserError:
            pass


class _LocalBrowser:
    """A browser process of the tests' own, with a profile folder that close() removes, and
    the protocol's session that it ends first (_end_session)."""

    # The browser's program and the Debian package that has it (the engines over a websocket).
    program = package = None

    @classmethod
    def missing(cls):
        if not os.path.exists(cls.program):
            return "no %s (Debian's %s; scripts/deps.sh installs it)" % (cls.program, cls.package)
        if websocket is None:
            return "no websocket module for /usr/bin/python3 (Debian's python3-websocket)"
        return None

    @classmethod
    def version(cls):
        return _version_of([cls.program, "--version"])

    def _wait_for_file(self, path, read, what, timeout):
        """Polls until the browser has written path and read(file) finds what it needs."""
        deadline = time.monotonic() + timeout
        while True:
            if self._process.poll() is not None:
                raise BrowserError("%s ended at start (status %d)" %
                                   (self.engine, self._process.returncode))
            try:
                with open(path) as f:
                    found = read(f)
                if found:
                    return found
            except (FileNotFoundError, ValueError, KeyError):
                pass
            if time.monotonic() > deadline:
                raise Timeout("%s never opened %s" % (self.engine, what))
            time.sleep(0.05)

    def _end_session(self):
        """Asks the browser to close over its connection, if it has one."""
        if self._connection:
            try:
                self.call(self._close_command)
            except Exception:
                pass
            self._connection.close()

    def close(self):
        try:
            self._end_session()
        finally:
            _stop(self._process, self._log)
            shutil.rmtree(self._profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Browser(_LocalBrowser):
    """Headless Chromium with a profile of its own, and the connection to it."""

    engine = "chromium"

    program, package = CHROMIUM, "chromium"

    def __init__(self, window_size=WINDOW_SIZE, headless=True):
        """headless=False: a window on the X display in DISPLAY, which takes the desktop's
        settings from it (XSETTINGS: font hinting)."""
        self._profile = tempfile.mkdtemp(prefix="quillet-chromium.")
        args = [CHROMIUM, "--headless" if headless else "--ozone-platform=x11", "--disable-gpu",
                "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-default-browser-check", "--disable-extensions",
                "--user-data-dir=" + self._profile, "--remote-debugging-port=0",
                "--window-size=%d,%d" % window_size, "about:blank"]
        # Chromium's sandbox refuses to run as root; users are not root.
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self._log = open(os.path.join(self._profile, "chromium.log"), "w")
        self._process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self._log,
                                         stderr=subprocess.STDOUT, start_new_session=True)
        self._connection = None
        try:
            self._connection = _Connection(self._endpoint(), "chromium")
        except Exception:
            self.close()
            raise

    _close_command = "Browser.close"

    def _endpoint(self):
        def read(f):
            lines = f.read().split()
            return "ws://127.0.0.1:%s%s" % (lines[0], lines[1]) if len(lines) >= 2 else None
        return self._wait_for_file(os.path.join(self._profile, "DevToolsActivePort"), read,
                                   "its DevTools port", 30)

    def call(self, method, session=None, **params):
        return self._connection.call(method, {"sessionId": session} if session else None,
                                     **params)

    def call_all(self, calls, session=None):
        return self._connection.call_all(calls, {"sessionId": session} if session else None)

    def new_page(self, url="about:blank"):
        """A page of its own, attached, with the Page and Runtime domains on."""
        target = self.call("Target.createTarget", url="about:blank")
        attached = self.call("Target.attachToTarget", targetId=target["targetId"], flatten=True)
        session = Session(self, attached["sessionId"])
        session.target_id = target["targetId"]
        session.call("Page.enable")
        session.call("Runtime.enable")
        if url != "about:blank":
            session.navigate(url)
        return session



def _version_of(command):
    try:
        out = subprocess.run(command, capture_output=True, text=True, timeout=30)
        return out.stdout.strip() or out.stderr.strip()
    except (OSError, subprocess.TimeoutExpired):
        return "unknown"


# For the callers that know only Chromium (bench/web/startup).
missing = Browser.missing
version = Browser.version


# WebDriver's actions, shared by Firefox (BiDi) and WebKit (WebDriver).

def _key_actions(keys):
    return [{"type": "key", "id": "keyboard", "actions": [
        {"type": kind, "value": k.webdriver} for kind, k, _ in keys]}]


def _pointer_actions(steps):
    return [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": steps}]


def _move(x, y):
    return {"type": "pointerMove", "x": int(round(x)), "y": int(round(y)), "origin": "viewport"}


def _click(x, y):
    return [_move(x, y), {"type": "pointerDown", "button": 0},
            {"type": "pointerUp", "button": 0}]


# The primary button pressed at a place and held (button_down), then let go (button_up).
def _button_down(x, y):
    return [_move(x, y), {"type": "pointerDown", "button": 0}]


def _button_up(x, y):
    return [_move(x, y), {"type": "pointerUp", "button": 0}]


class _SingleClicks:
    """WebDriver leaves the count of a click to the browser, which takes a second click near
    the first within its double-click time for a double click (and selects a word in a
    field). The tests' clicks are single ones: one near the last, that soon, waits until that
    time has passed."""

    TIME = 0.5  # seconds; GTK's default is 0.4, Windows' 0.5
    DISTANCE = 5  # pixels

    def __init__(self):
        self._last = None

    def before(self, x, y):
        if self._last:
            t, lx, ly = self._last
            wait = t + self.TIME - time.monotonic()
            if wait > 0 and abs(x - lx) <= self.DISTANCE and abs(y - ly) <= self.DISTANCE:
                time.sleep(wait)

    def after(self, x, y):
        self._last = (time.monotonic(), x, y)


# Firefox (Gecko), through WebDriver BiDi.

FIREFOX = "/usr/bin/firefox-esr"

# The value of an expression, as JSON text: BiDi's own serialisation of values is typed, this
# one reads as Chromium's returnByValue does.
_AS_JSON = "(async () => JSON.stringify(await (%s)))()"
_AS_JSON_NOW = "(() => JSON.stringify(%s))()"


# Text from no key, through Gecko's own interface for input methods (nsITextInputProcessor) in
# the browser's window, which hands it to the focused field: the composition events that an
# input method sends, and a commit; an on-screen keyboard's text comes the same way (Firefox on
# Android gets it so). Evaluated in the browser's own scope, which the session may use when
# Firefox is started with --remote-allow-system-access.
#
# Keys back to back go the same way: WebDriver's actions wait for the page to have handled each
# key before the next, so they never come faster than the page takes them; the input processor
# sends them from the browser's window to the page in one go, as a fast typist's keys come.
#
# The script's arguments: the keys (kind, KeyboardEvent's init), then the composition's steps
# and its commit (null: none).
_GECKO_INPUT = """(() => {
  const [keys, compositions] = %s;
  const tip = Cc["@mozilla.org/text-input-processor;1"]
      .createInstance(Ci.nsITextInputProcessor);
  if (!tip.beginInputTransactionForTests(window)) return "busy";
  for (const [kind, init] of keys) {
    const event = new KeyboardEvent(kind === "keyDown" ? "keydown" : "keyup", init);
    if (kind === "keyDown") tip.keydown(event); else tip.keyup(event);
  }
  for (const [steps, commit] of compositions) {
    for (const step of steps) {
      tip.setPendingCompositionString(step);
      tip.appendClauseToPendingComposition(step.length, tip.ATTR_RAW_CLAUSE);
      tip.flushPendingComposition();
    }
    tip.commitCompositionWith(commit);
  }
  return "done";
})()"""


# How many keys (down or up) and commits of an input method the page has been given so far,
# counted ahead of the page's own listeners from the first time it is asked.
_GECKO_INPUT_SEEN = """(window.__e2eInputSeen || (() => {
  let seen = 0;
  for (const type of ["keydown", "keyup", "compositionend"]) {
    window.addEventListener(type, e => { if (e.isTrusted) ++seen; }, true);
  }
  window.__e2eInputSeen = () => seen;
  return window.__e2eInputSeen;
})())()"""


class FirefoxPage(Page):
    engine = "firefox"

    def __init__(self, browser, context):
        self.browser = browser
        self.context = context

    def navigate(self, url):
        self.browser.call("browsingContext.navigate", context=self.context, url=url,
                          wait="none")

    def evaluate(self, expression, await_promise=False):
        wrapped = (_AS_JSON if await_promise else _AS_JSON_NOW) % expression
        result = self.browser.call("script.evaluate", expression=wrapped,
                                   target={"context": self.context},
                                   awaitPromise=await_promise)
        if result.get("type") == "exception":
            details = result["exceptionDetails"]
            raise BrowserError("%s\n  in: %s" % (details.get("text"), expression))
        value = result["result"]
        if value.get("type") != "string":
            return None
        return json.loads(value["value"])

    def add_init_script(self, source):
        self.browser.call("script.addPreloadScript",
                          functionDeclaration="() => {\n%s\n}" % source,
                          contexts=[self.context])

    def send_keys(self, keys, at_once=False):
        if at_once:
            self._in_browser(keys, [])
            return
        self.browser.call("input.performActions", context=self.context,
                          actions=_key_actions(keys))

    def _keys_then_composed(self, keys, compositions):
        self._in_browser(keys, compositions)

    def _in_browser(self, keys, compositions):
        events = [(kind, {"key": k.shifted if modifiers & SHIFT and k.shifted else k.key,
                          "code": k.code, "keyCode": k.vk})
                  for kind, k, modifiers in keys]
        script = _GECKO_INPUT % json.dumps([events, compositions])
        before = self.evaluate(_GECKO_INPUT_SEEN)
        result = self.browser.call("script.evaluate", expression=script,
                                   target={"context": self.browser.chrome()},
                                   awaitPromise=False)
        if result.get("result", {}).get("value") != "done":
            raise BrowserError("firefox's input processor: %r" % result)
        # The browser's window has sent them; the page gets them from another process, later,
        # one task each. What the test does next comes after the last has reached the page.
        self.wait_for("%s >= %d" % (_GECKO_INPUT_SEEN, before + len(keys) + len(compositions)),
                      "the page to get the keys and the input method's text")

    def move(self, x, y):
        self.browser.call("input.performActions", context=self.context,
                          actions=_pointer_actions([_move(x, y)]))

    def insert_text(self, text):
        self.compose([], text)

    def compose(self, steps, text):
        self._in_browser([], [(steps, text)])

    def click(self, x, y):
        self.browser.clicks.before(x, y)
        self.browser.call("input.performActions", context=self.context,
                          actions=_pointer_actions(_click(x, y)))
        self.browser.clicks.after(x, y)

    def button_down(self, x, y):
        self.browser.call("input.performActions", context=self.context,
                          actions=_pointer_actions(_button_down(x, y)))

    def button_up(self, x, y):
        self.browser.call("input.performActions", context=self.context,
                          actions=_pointer_actions(_button_up(x, y)))

    def activate(self):
        self.browser.call("browsingContext.activate", context=self.context)
        self.wait_for("document.hasFocus()", "the page's focus")

    def screenshot(self, path):
        data = self.browser.call("browsingContext.captureScreenshot",
                                 context=self.context)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.browser.call("browsingContext.close", context=self.context)
        except BrowserError:
            pass


class Firefox(_LocalBrowser):
    """Headless Firefox ESR with a profile of its own, and a BiDi session on it."""

    engine = "firefox"

    program, package = FIREFOX, "firefox-esr"

    def __init__(self, window_size=WINDOW_SIZE, prefs=None, headless=True):
        """prefs: preferences of the profile, by name (a user's own settings: forced colours,
        a colour scheme); headless=False: a window on the X display in DISPLAY, which takes the
        desktop's settings from it (XSETTINGS: font hinting)."""
        self._window_size = window_size
        self._profile = tempfile.mkdtemp(prefix="quillet-firefox.")
        with open(os.path.join(self._profile, "user.js"), "w") as f:
            for name, value in sorted((prefs or {}).items()):
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self._log = open(os.path.join(self._profile, "firefox.log"), "w")
        args = [FIREFOX] + (["--headless"] if headless else []) + [
                "--no-remote", "--profile", self._profile,
                "--remote-debugging-port=0", "--remote-allow-system-access",
                "--width=%d" % window_size[0],
                "--height=%d" % window_size[1], "about:blank"]
        env = dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1")
        self._process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self._log,
                                         stderr=subprocess.STDOUT, start_new_session=True,
                                         env=env)
        self._connection = None
        self.clicks = _SingleClicks()
        try:
            self._connection = _Connection(self._endpoint(), "firefox")
            self.call("session.new", capabilities={})
        except Exception:
            self.close()
            raise

    _close_command = "browser.close"

    def _endpoint(self):
        return self._wait_for_file(
            os.path.join(self._profile, "WebDriverBiDiServer.json"),
            lambda f: "ws://127.0.0.1:%d/session" % json.load(f)["ws_port"],
            "its WebDriver BiDi port", 60)

    def call(self, method, **params):
        return self._connection.call(method, **params)

    def chrome(self):
        """The browser window's own document (its scope, not a page's)."""
        if not getattr(self, "_chrome", None):
            tree = self.call("browsingContext.getTree", **{"moz:scope": "chrome"})
            self._chrome = next(c["context"] for c in tree["contexts"]
                                if c["url"] == "chrome://browser/content/browser.xhtml")
        return self._chrome

    def new_page(self, url="about:blank"):
        context = self.call("browsingContext.create", type="tab")["context"]
        self.call("browsingContext.setViewport", context=context,
                  viewport={"width": self._window_size[0], "height": self._window_size[1]})
        page = FirefoxPage(self, context)
        if url != "about:blank":
            page.navigate(url)
        return page



# WebKit (WebKitGTK's MiniBrowser), through WebKitWebDriver.

WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"


def _minibrowser():
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
    return found[-1] if found else None


class WebKitPage(Page):
    engine = "webkit"

    def __init__(self, browser, handle):
        self.browser = browser
        self.handle = handle
        self._init = []
        self._minimized = False

    def _call(self, method, path, body=None):
        self.browser.switch_to(self.handle)
        return self.browser.request(method, path, body)

    def navigate(self, url):
        # WebDriver's navigation waits for the load; the tests wait for what they need.
        self._call("POST", "/url", {"url": url})

    def add_init_script(self, source):
        # WebDriver has no scripts that run before a page's own: this one runs before every
        # evaluation in a document that has not had it yet.
        self._init.append(source)

    def evaluate(self, expression, await_promise=False):
        prelude = "".join("if (!window.__init%d) { window.__init%d = true;\n%s\n}\n" % (i, i, s)
                          for i, s in enumerate(self._init))
        script = prelude + "return (%s);" % expression
        try:
            return self._call("POST", "/execute/sync", {"script": script, "args": []})
        except BrowserError as e:
            raise BrowserError("%s\n  in: %s" % (e, expression))

    def send_keys(self, keys, at_once=False):
        self._call("POST", "/actions", {"actions": _key_actions(keys)})

    def move(self, x, y):
        self._call("POST", "/actions", {"actions": _pointer_actions([_move(x, y)])})

    # Text from no key of its own: WebDriver has no such input, but WebKitGTK's fields take
    # their text through GTK's input method, whose own (the one GTK has built in) composes any
    # character from its code: Ctrl+Shift+U, the hex digits (its composition shows "u" and
    # them), and Space to commit. The field gets compositions and a commit, as from any input
    # method; its keys reach the page as an input method's (key "Unidentified", code 229), as
    # the keys of a phone's on-screen keyboard do.

    def insert_text(self, text):
        self.compose([], text)

    def compose(self, steps, text):
        """steps: the input method shows its own (see above). It commits a character at a
        time; the next composition begins once the page's loop has taken the last commit
        (it waits for input with nothing queued), as a person's next one would; before the
        program has taken the window over, once the page holds the commit (hold.js)."""
        held = ("window.QW_HELD ? QW_HELD.events.filter(function (e) {"
                " return e.type === 'compositionend'; }).length : 0")
        before = self.evaluate(held)
        for i, c in enumerate(text):
            if i:
                self.wait_for("(window.QW_HELD && QW_HELD.events.length) ? (%s) >= %d :"
                              " QW.wake !== null && !QW.facts.length && !QW.now.length" %
                              (held, before + i), "the page to take the last commit")
            self.send_keys(self._composing(c))

    @staticmethod
    def _composing(c):
        return (strokes(Key.of_char("u"), CTRL | SHIFT) + strokes_of_text("%x" % ord(c)) +
                strokes(KEYS["Space"]))

    def _keys_then_composed(self, keys, compositions):
        for _, text in compositions:
            for c in text:
                keys = keys + self._composing(c)
        self.send_keys(keys)

    def click(self, x, y):
        self.browser.clicks.before(x, y)
        self._call("POST", "/actions", {"actions": _pointer_actions(_click(x, y))})
        self.browser.clicks.after(x, y)

    def button_down(self, x, y):
        self._call("POST", "/actions", {"actions": _pointer_actions(_button_down(x, y))})

    def button_up(self, x, y):
        self._call("POST", "/actions", {"actions": _pointer_actions(_button_up(x, y))})

    def activate(self):
        if self._minimized:
            # Restored, the window has the focus again.
            width, height = self.browser.window_size
            self._call("POST", "/window/rect", {"width": width, "height": height})
            self._minimized = False
        else:
            self.browser.switch_to(self.handle, force=True)
        self.wait_for("document.hasFocus()", "the page's focus")

    def deactivate(self):
        # Without a window manager, WebDriver's switch to another window does not move the X
        # focus back when it switches again; the window minimised loses the focus as it would
        # to another program, and gets it back when restored.
        self._call("POST", "/window/minimize", {})
        self._minimized = True
        self.wait_for("!document.hasFocus()", "the window to lose the focus")

    def screenshot(self, path):
        data = self._call("GET", "/screenshot")
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self._call("DELETE", "/window")
        except BrowserError:
            pass
        # WebDriver's next window comes from the current one, which must be open.
        self.browser.current = None
        self.browser.switch_to(self.browser.first)


class WebKit(_LocalBrowser):
    """WebKitGTK's MiniBrowser under WebKitWebDriver, on the display in DISPLAY, with data
    folders of its own. The first window stays open all along, blank: closing a session's last
    window would end the session."""

    engine = "webkit"

    @staticmethod
    def missing():
        if not os.path.exists(WEBKIT_DRIVER):
            return ("no %s (Debian's webkit2gtk-driver; scripts/deps.sh installs it)"
                    % WEBKIT_DRIVER)
        if not _minibrowser():
            return "no WebKitGTK MiniBrowser (Debian's libwebkit2gtk-4.1-0)"
        if not os.environ.get("DISPLAY"):
            return "no X display for WebKitGTK's window (tests/support/with-display gives one)"
        return None

    def version(self):
        return "WebKitGTK %s (%s)" % (self._capabilities.get("browserVersion"),
                                      self._capabilities.get("browserName"))

    def __init__(self, window_size=WINDOW_SIZE, env=None):
        """env: more of the browser's environment (a user's settings: the GTK theme)."""
        self.window_size = window_size
        self._profile = tempfile.mkdtemp(prefix="quillet-webkit.")
        env = dict(os.environ, **(env or {}))
        for name in ("XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"):
            env[name] = os.path.join(self._profile, name.lower())
        self._log = open(os.path.join(self._profile, "webkit.log"), "w")
        self._port = _free_port()
        self._process = subprocess.Popen([WEBKIT_DRIVER, "--port=%d" % self._port],
                                         stdin=subprocess.DEVNULL, stdout=self._log,
                                         stderr=subprocess.STDOUT, start_new_session=True,
                                         env=env)
        self._base = "http://127.0.0.1:%d" % self._port
        self._session = None
        self.current = None
        self.clicks = _SingleClicks()
        try:
            self._wait_for_driver()
            options = {"binary": _minibrowser(), "args": ["--automation"]}
            value = self._raw("POST", "/session", {"capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": options}}})
            self._session = "/session/" + value["sessionId"]
            self._capabilities = value.get("capabilities", {})
            self.first = self.request("GET", "/window")
            self.current = self.first
        except Exception:
            self.close()
            raise

    def _wait_for_driver(self):
        deadline = time.monotonic() + 30
        while True:
            if self._process.poll() is not None:
                raise BrowserError("WebKitWebDriver ended at start (status %d)"
                                   % self._process.returncode)
            try:
                socket.create_connection(("127.0.0.1", self._port), timeout=1).close()
                return
            except OSError:
                pass
            if time.monotonic() > deadline:
                raise Timeout("WebKitWebDriver never opened its port")
            time.sleep(0.05)

    def _raw(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self._base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=CALL_TIMEOUT) as f:
                return json.load(f)["value"]
        except urllib.error.HTTPError as e:
            try:
                value = json.load(e)["value"]
                what = "%s: %s" % (value.get("error"), value.get("message"))
            except Exception:
                what = str(e)
            raise BrowserError("%s %s: %s" % (method, path, what))
        except (socket.timeout, TimeoutError):
            raise Timeout("WebKitWebDriver did not answer %s %s within %.0f s"
                          % (method, path, CALL_TIMEOUT))

    def request(self, method, path, body=None):
        return self._raw(method, self._session + path, body)

    def switch_to(self, handle, force=False):
        if force or self.current != handle:
            self.request("POST", "/window", {"handle": handle})
            self.current = handle

    def new_page(self, url="about:blank"):
        # A window of its own: input to a second tab of one window never arrives.
        handle = self.request("POST", "/window/new", {"type": "window"})["handle"]
        self.switch_to(handle)
        width, height = self.window_size
        self.request("POST", "/window/rect", {"width": width, "height": height})
        page = WebKitPage(self, handle)
        if url != "about:blank":
            page.navigate(url)
        return page

    def _end_session(self):
        if self._session:
            try:
                self._raw("DELETE", self._session)
            except Exception:
                pass


ENGINES = {"chromium": Browser, "firefox": Firefox, "webkit": WebKit}


def missing_for(engine, page_dir):
    """Why the page in page_dir cannot be tested in engine here, or None: the browser or its
    driver not installed, or the page not built."""
    missing = engine.missing()
    if not missing and not os.path.exists(os.path.join(page_dir, "quillet.wasm")):
        missing = "no quillet.wasm in %s (build the web preset)" % page_dir
    return missing
