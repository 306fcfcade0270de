"""Headless Chromium driven through the DevTools protocol, for the web tiers.

One browser per run, with a fresh profile of its own, removed at the end; one connection to it
(Debian's python3-websocket), on which every page is attached as a session. The page's files
are served from a folder by Python's http.server on the loopback address, as any static host
would serve them. Input goes through Input.dispatchKeyEvent and Input.dispatchMouseEvent: the
browser handles it as a person's keys and clicks, default actions included.

Every wait is bounded: a call that gets no answer, or a page that never says what a caller
waits for, raises Timeout.
"""

import functools
import http.server
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

try:
    import websocket
except ImportError:  # said by missing()
    websocket = None

CHROMIUM = "/usr/bin/chromium"
CALL_TIMEOUT = 30.0  # seconds for the browser to answer one call


class Timeout(Exception):
    pass


class BrowserError(Exception):
    pass


def missing():
    """What this machine lacks for the web tiers, or None."""
    if not os.path.exists(CHROMIUM):
        return "no %s (Debian's chromium; scripts/deps.sh installs it)" % CHROMIUM
    if websocket is None:
        return "no websocket module for /usr/bin/python3 (Debian's python3-websocket)"
    return None


def version():
    """Chromium's own word on its version."""
    try:
        out = subprocess.run([CHROMIUM, "--version"], capture_output=True, text=True, timeout=30)
        return out.stdout.strip()
    except (OSError, subprocess.TimeoutExpired):
        return "unknown"


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every run loads what the build made just now.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class _Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A tab closed while a file was on its way (the page's icon, fetched last) is no fault.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class StaticServer:
    """Serves folder on 127.0.0.1 at a free port, from a thread of its own. types: media
    types by file extension in place of the usual ones (as a host that knows no better
    names them); withheld: file names answered with 404 as if they were not there."""

    def __init__(self, folder, types=None, withheld=()):
        class Handler(_QuietHandler):
            extensions_map = {**_QuietHandler.extensions_map, **(types or {})}

            def send_head(self):
                if os.path.basename(self.path.split("?")[0]) in withheld:
                    self.send_error(404, "File not found")
                    return None
                return super().send_head()

        handler = functools.partial(Handler, directory=folder)
        self._server = _Server(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def close(self):
        self._server.shutdown()
        self._server.server_close()


class Session:
    """One attached page: calls on it, and the events it sends."""

    def __init__(self, browser, session_id):
        self.browser = browser
        self.id = session_id
        self.events = queue.Queue()

    def call(self, method, **params):
        return self.browser.call(method, session=self.id, **params)

    def evaluate(self, expression, await_promise=False):
        """The value of a JavaScript expression in the page (JSON-serialisable)."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError("%s\n  in: %s" % (text, expression))
        return result["result"].get("value")

    def next_event(self, timeout):
        try:
            return self.events.get(timeout=timeout)
        except queue.Empty:
            return None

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

    # Input, as the browser gets it from a keyboard and a mouse.

    def key(self, kind, key, modifiers=0):
        """kind: "keyDown" or "keyUp"; key: a Key from KEYS (or a character)."""
        self.call("Input.dispatchKeyEvent", **self._key_event(kind, key, modifiers))

    def press_back_to_back(self, presses, then=()):
        """Presses (key, modifiers) one after another, each sent before the browser has
        answered the one before: as fast as keys can come; then the calls (method, params)
        given, just as fast."""
        events = []
        for key, modifiers in presses:
            events.append(self._key_event("keyDown", key, modifiers))
            events.append(self._key_event("keyUp", key, modifiers))
        self.browser.call_all([("Input.dispatchKeyEvent", e) for e in events] + list(then),
                              session=self.id)

    def _key_event(self, kind, key, modifiers):
        k = key if isinstance(key, Key) else Key.of_char(key)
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

    def press(self, key, modifiers=0):
        """Down and up, with the modifier keys pressed around it."""
        held = [m for m in (SHIFT, CTRL, ALT) if modifiers & m]
        down = 0
        for m in held:
            down |= m
            self.key("keyDown", MODIFIER_KEYS[m], down)
        self.key("keyDown", key, modifiers)
        self.key("keyUp", key, modifiers)
        for m in reversed(held):
            down &= ~m
            self.key("keyUp", MODIFIER_KEYS[m], down)

    def type(self, text):
        for c in text:
            self.press(Key.of_char(c), SHIFT if Key.of_char(c).needs_shift(c) else 0)

    def insert_text(self, text):
        """Text that comes from no key, as an on-screen keyboard or an IME commits it."""
        self.call("Input.insertText", text=text)

    def move(self, x, y):
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)

    def click(self, x, y, button="left"):
        self.move(x, y)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                      clickCount=1)

    def screenshot(self, path, clip=None):
        import base64
        params = dict(format="png")
        if clip:
            params["clip"] = dict(clip, scale=1)
        data = self.call("Page.captureScreenshot", **params)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


SHIFT, CTRL, ALT = 8, 2, 1


class Key:
    """A key as the browser's input layer names it: its DOM key and code, its Windows
    virtual-key code, and the text it types (shifted too)."""

    def __init__(self, key, code, vk, text="", shifted=""):
        self.key, self.code, self.vk, self.text, self.shifted = key, code, vk, text, shifted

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
    "Enter": Key("Enter", "Enter", 13, "\r"),
    "Tab": Key("Tab", "Tab", 9),
    "Escape": Key("Escape", "Escape", 27),
    "Backspace": Key("Backspace", "Backspace", 8),
    "Delete": Key("Delete", "Delete", 46),
    "Home": Key("Home", "Home", 36),
    "End": Key("End", "End", 35),
    "ArrowLeft": Key("ArrowLeft", "ArrowLeft", 37),
    "ArrowRight": Key("ArrowRight", "ArrowRight", 39),
    "Space": Key(" ", "Space", 32, " "),
}

MODIFIER_KEYS = {
    SHIFT: Key("Shift", "ShiftLeft", 16),
    CTRL: Key("Control", "ControlLeft", 17),
    ALT: Key("Alt", "AltLeft", 18),
}


class Browser:
    """Headless Chromium with a profile of its own, and the connection to it."""

    def __init__(self, window_size=(800, 700)):
        self._profile = tempfile.mkdtemp(prefix="quillet-chromium.")
        args = [CHROMIUM, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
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
        self._next_id = 0
        self._pending = {}
        self._lock = threading.Lock()
        self._sessions = {}
        self._closed = False
        try:
            self._ws = websocket.create_connection(self._endpoint(), timeout=CALL_TIMEOUT,
                                                   suppress_origin=True)
        except Exception:
            self.close()
            raise
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _endpoint(self):
        port_file = os.path.join(self._profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while True:
            if self._process.poll() is not None:
                raise BrowserError("chromium ended at start (status %d)" % self._process.returncode)
            try:
                with open(port_file) as f:
                    lines = f.read().split()
                if len(lines) >= 2:
                    return "ws://127.0.0.1:%s%s" % (lines[0], lines[1])
            except FileNotFoundError:
                pass
            if time.monotonic() > deadline:
                raise Timeout("chromium never opened its DevTools port")
            time.sleep(0.05)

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
                        slot.put({"error": {"message": "the connection to chromium closed"}})
                return
            if "id" in message:
                with self._lock:
                    slot = self._pending.pop(message["id"], None)
                if slot:
                    slot.put(message)
            else:
                session = self._sessions.get(message.get("sessionId"))
                if session:
                    session.events.put(message)

    def call(self, method, session=None, **params):
        return self._answer(method, self._send(method, session, params))

    def call_all(self, calls, session=None):
        """Sends every (method, params) at once, then waits for each answer."""
        slots = [(method, self._send(method, session, params)) for method, params in calls]
        return [self._answer(method, slot) for method, slot in slots]

    def _send(self, method, session, params):
        slot = queue.Queue(maxsize=1)
        with self._lock:
            if self._closed:
                raise BrowserError("the connection to chromium is closed")
            self._next_id += 1
            message_id = self._next_id
            self._pending[message_id] = slot
        message = {"id": message_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self._ws.send(json.dumps(message))
        return slot

    def _answer(self, method, slot):
        try:
            answer = slot.get(timeout=CALL_TIMEOUT)
        except queue.Empty:
            raise Timeout("chromium did not answer %s within %.0f s" % (method, CALL_TIMEOUT))
        if "error" in answer:
            raise BrowserError("%s: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    def new_page(self, url="about:blank", new_window=False):
        """A page of its own, attached, with the Page and Runtime domains on."""
        target = self.call("Target.createTarget", url="about:blank", newWindow=new_window)
        attached = self.call("Target.attachToTarget", targetId=target["targetId"], flatten=True)
        session = Session(self, attached["sessionId"])
        session.target_id = target["targetId"]
        self._sessions[session.id] = session
        session.call("Page.enable")
        session.call("Runtime.enable")
        if url != "about:blank":
            session.call("Page.navigate", url=url)
        return session

    def close(self):
        try:
            if getattr(self, "_ws", None):
                try:
                    self.call("Browser.close")
                except Exception:
                    pass
                self._ws.close()
        finally:
            if self._process.poll() is None:
                self._process.terminate()
                try:
                    self._process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self._process.kill()
                    self._process.wait()
            self._log.close()
            shutil.rmtree(self._profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
