#!/usr/bin/python3
"""End-to-end scenarios for the real GTK window of quillet, driven from outside the process.

Input is xdotool's (real key and button events through the X server, to whichever window has
the focus); what the window shows is read through the accessibility bus (AT-SPI), the clipboard
is held by xclip (wl-copy on Wayland), window properties are read with xprop. Every scenario
starts its own process of the program, and every wait polls with a bound.

    e2e_gtk.py [--filter TEXT] [--artifacts DIR] QUILLET

Needs a display and a D-Bus session of its own (tests/support/with-display gives both), and
runs on the desktop that QUILLET_DESKTOP names (tests/support/desktop): on the bare display the
test gives a window the focus as a window manager would; on Wayland the program is a client of
Weston, which is nested in the display: places come from Weston's scene graph, input goes to
Weston's window; under mutter (GNOME's compositor, nested too), which tells no one where it put
a window, places are found on the screen; on KWin (kwin) as on Weston, places asked of KWin
(tests/support/kwin_windows.py) and the close box KWin's; under mutter-x11 and kwin_x11
(kwin-x11) as under any window manager. A step that cannot be made on a desktop is named in the
output, with why. DIR gets a screenshot of every failing scenario. Exit status 0 only if every
scenario that ran passed.
"""

import argparse
import math
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import zlib
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import scenarios  # noqa: E402
from scenarios import LONG_ADDRESS_HINT, TITLE, Failure, expect  # noqa: E402

import Xlib.display  # noqa: E402
import Xlib.error  # noqa: E402
import Xlib.protocol.event  # noqa: E402
import Xlib.X  # noqa: E402

try:
    import gi

    gi.require_version("Atspi", "2.0")
except (ModuleNotFoundError, ValueError) as e:
    # What the window shows is read through the accessibility bus: without its Python binding
    # (no gi, or no Atspi for it) there is nothing to check with. Reported to CTest as Skipped
    # (tests/support/tier); any other fault in importing is the test's failure.
    if isinstance(e, ModuleNotFoundError) and e.name != "gi":
        raise
    print("SKIPPED: no access to the accessibility bus from Python (python3-pyatspi: scripts/test"
          " installs it): %s" % e)
    sys.exit(77)
from gi.repository import Atspi, GLib  # noqa: E402

WAIT = 10.0  # seconds, for anything the program does in answer to input
DESKTOP = os.environ.get("QUILLET_DESKTOP", "bare")
# A Wayland client: of Weston, of GNOME's mutter, or of KDE's KWin (kwin). mutter and KWin as the
# X11 window manager (mutter-x11, kwin-x11) are window managers as Openbox is.
WAYLAND = DESKTOP in ("wayland", "mutter", "kwin")
MUTTER = DESKTOP == "mutter"
MUTTER_OUTPUT = (1280, 1024)  # its output's size (tests/support/desktop)
KWIN = DESKTOP == "kwin"
ORIGIN = (535, 123)  # the client area's top-left corner on the screen


def wait_for(probe, what, timeout=WAIT):
    """Polls probe every 50 ms until it returns something true, which it returns."""
    return scenarios.wait_for(probe, what, timeout, 0.05)


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=WAIT)


def scene(pid):
    """Weston's views of process pid, as (role, title, app id, (x, y, right, bottom)) on the
    screen; no title nor app id for a popup."""
    out = subprocess.run(["weston-debug", "scene-graph"], capture_output=True, text=True,
                         timeout=WAIT).stdout
    views = []
    lines = out.splitlines()
    for i, line in enumerate(lines):
        line = line.strip()
        if not line.startswith("View ") or ", PID %d," % pid not in line:
            continue
        role = line.split("(role ", 1)[1].split(",", 1)[0]
        title = app_id = None
        if "top-level window '" in line:
            title, app_id = line.split("top-level window '", 1)[1].rsplit("' of ", 1)
            app_id = app_id.rsplit(", 0x", 1)[0]
        place = lines[i + 1].split("position: ", 1)[1].replace("(", "").replace(")", "")
        corner, far = place.split(" -> ")
        views.append((role, title, app_id, tuple(int(n) for n in (corner + ", " + far).split(", "))))
    return views


def kwin_window(window):
    """KWin's window for window (a frame, a dialog, a menu's window), once KWin shows it: KWin
    knows a window by its process and caption (spaces run together, and " <2>" after it when
    another window has it too); a menu is the topmost window of the process without one."""
    import kwin_windows

    pid = window.get_process_id()
    caption = "" if window.get_role() == Atspi.Role.WINDOW else " ".join(window.get_name().split())

    def shown():
        found = [w for w in kwin_windows.windows() if w.pid == pid and
                 (w.caption == caption or caption and w.caption.startswith(caption + " <"))]
        return found[-1] if found else None

    return wait_for(shown, "the window %r in KWin" % caption)


def not_made(step, reason):
    """A step of a scenario that cannot be made on this desktop, said by name with its reason."""
    print("  [ NOT MADE ] on %s: %s: %s" % (DESKTOP, step, reason), flush=True)


def toplevel(accessible):
    """The window that accessible is in: a frame, a dialog, a menu's window."""
    while True:
        parent = accessible.get_parent()
        if parent is None or parent.get_role() == Atspi.Role.APPLICATION:
            return accessible
        accessible = parent


def origin(window):
    """Where window's surface stands on the compositor's output, once it shows it: a title
    names a top-level window, a menu is the popup of the program's. On mutter found on the
    screen, on KWin asked of KWin."""
    if MUTTER:
        return mutter_origin(window)
    if KWIN:
        return kwin_window(window).buffer[:2]
    pid = window.get_process_id()
    role = "xdg_popup" if window.get_role() == Atspi.Role.WINDOW else "xdg_toplevel"
    title = None if role == "xdg_popup" else window.get_name()

    def shown():
        for view_role, view_title, _, place in scene(pid):
            if view_role == role and (title is None or view_title == title):
                return place
        return None

    place = wait_for(shown, "the %s %r in Weston's scene" % (role, title))
    return place[0], place[1]


def frame_in_surface(window):
    """The part of window's surface that is the window, inside the shadow that GTK draws round
    it, as (x, y, width, height) in the surface: the title bar's width (the topmost part, which
    GTK draws), from its top down to the content's bottom and the content's margin below that,
    as wide as its margins beside."""
    parts = sorted((part.get_extents(Atspi.CoordType.WINDOW) for part in children(window)),
                   key=lambda e: e.y)
    if len(parts) < 2:
        return None
    bar, parts = parts[0], parts[1:]
    bottom = max(e.y + e.height for e in parts) + min(e.x for e in parts) - bar.x
    return (bar.x, bar.y, bar.width, bottom - bar.y)


class Screen:
    """One picture of the X screen, read as the sums of each pixel's red, green and blue."""

    def __init__(self):
        self.width, self.height, self.rows = screen_sums()

    def at(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.rows[y][x]
        return None

    def step(self, inside, outside):
        """Whether the pixel at inside is a window's edge over the pixel at outside: the
        shadow that GTK draws round a window makes what lies just outside it darker. A window
        may stand at the screen's edge, or run off it."""
        a, b = self.at(*inside), self.at(*outside)
        return a is not None and (b is None or a - b >= 60)

    def is_frame(self, x, y, width, height):
        """Whether a window of that size stands at (x, y): its four edges, sampled along them.
        A window taller than the screen runs off its bottom edge."""
        right, bottom = x + width - 1, y + height - 1
        for t in (0.25, 0.5, 0.75):
            row, col = min(y + int(height * t), self.height - 2), x + int(width * t)
            if not (self.step((x, row), (x - 1, row)) and self.step((right, row), (right + 1, row))
                    and self.step((col, y), (col, y - 1)) and
                    (bottom >= self.height - 1 or self.step((col, bottom), (col, bottom + 1)))):
                return False
        return True

    def find_frame(self, width, height):
        """The top-left corners of the windows of that size that the screen shows: for a window
        that runs off the screen's bottom, its topmost edge."""
        found = set()
        for row in range(0, self.height, 3):
            sums = self.rows[row]
            for x in range(0, self.width - width + 1):
                right = x + width - 1
                # As step() has it, faster: this runs for every pixel of every third row.
                if ((x == 0 or sums[x] - sums[x - 1] >= 60) and
                        (right == self.width - 1 or sums[right] - sums[right + 1] >= 60) and
                        x not in {f[0] for f in found}):
                    col = x + width // 2
                    for y in range(0, self.height - 1):
                        if self.step((col, y), (col, y - 1)) and self.is_frame(x, y, width, height):
                            found.add((x, y))
                            break
        return found


_mutter_places = {}


def mutter_origin(window):
    """Where mutter shows window's surface on the screen. mutter tells no one where it put a
    window: the window is found in a picture of the screen, as a person finds it, by its frame,
    whose size and place in the surface the accessibility bus gives. Once found, a window stays
    there until it changes its size (mutter moves none by itself), even where a box hides its
    edges."""

    def shown():
        frame = frame_in_surface(window)
        if frame is None:
            return None
        key = (window.get_process_id(), window.get_role(), window.get_name(), frame)
        if key in _mutter_places:
            return _mutter_places[key]
        fx, fy, width, height = frame
        found = Screen().find_frame(width, height)
        if len(found) != 1:
            return None
        x, y = found.pop()
        _mutter_places[key] = (x - fx, y - fy)
        return _mutter_places[key]

    return wait_for(shown, "%r on mutter's output" % window.get_name())


def mutter_frame(window):
    """window's frame on the screen under mutter, as (x, y, width, height)."""
    x, y = mutter_origin(window)
    fx, fy, width, height = frame_in_surface(window)
    return (x + fx, y + fy, width, height)


class Extents:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height


def extents(accessible):
    """accessible's place on the screen. On Wayland a program knows places only inside its own
    windows: the window's place is Weston's."""
    if not WAYLAND:
        return accessible.get_extents(Atspi.CoordType.SCREEN)
    e = accessible.get_extents(Atspi.CoordType.WINDOW)
    x, y = origin(toplevel(accessible))
    return Extents(x + e.x, y + e.y, e.width, e.height)


def click(accessible, button=1, dx=None):
    """Clicks inside accessible: at its centre, or dx pixels from its left edge."""
    e = extents(accessible)
    x = e.x + (e.width // 2 if dx is None else dx)
    # No --sync: it waits for the pointer to move, forever when it is already there.
    xdotool("mousemove", x, e.y + e.height // 2, "click", button)


def is_title_bar(part, window):
    """Whether part of window is the title bar that GTK draws in the window itself (on
    Wayland; elsewhere the window manager draws it): the window's title and a Close button."""
    inside = descendants(part)
    return any(a.get_role() == Atspi.Role.LABEL and text_of(a) == window.get_name()
               for a in inside) and any(a.get_role() == Atspi.Role.PUSH_BUTTON and
                                        a.get_name() == "Close" for a in inside)


def content(window):
    """The parts of window that are not its title bar."""
    return [part for part in children(window) if not is_title_bar(part, window)]


def client_area(window):
    """What the window shows inside its frame and title bar (the frame's own extents take in
    a window manager's frame)."""
    parts = content(window)
    expect(len(parts), 1, "parts of the window beside its title bar")
    return parts[0]


def close_box(window):
    bar = [part for part in children(window) if is_title_bar(part, window)][0]
    return [a for a in descendants(bar) if a.get_role() == Atspi.Role.PUSH_BUTTON and
            a.get_name() == "Close"][0]


_keys_seen = []
_key_listener = None


def handled_keys():
    """Key presses that the program has handled, as the accessibility bus reports them."""
    global _key_listener
    if _key_listener is None:
        def heard(event, _):
            _keys_seen.append(event.event_string)
            return False
        _key_listener = Atspi.DeviceListener.new(heard, None)
        Atspi.register_keystroke_listener(_key_listener, None, 0,
                                          1 << Atspi.EventType.KEY_PRESSED_EVENT,
                                          Atspi.KeyListenerSyncType.NOSYNC)
    while GLib.MainContext.default().iteration(False):
        pass
    return _keys_seen


def children(accessible):
    """The children that are still there: one that goes while it is read (a box closing)
    reads as None."""
    found = [accessible.get_child_at_index(i) for i in range(accessible.get_child_count())]
    return [child for child in found if child is not None]


def descendants(accessible):
    out = []
    for child in children(accessible):
        out.append(child)
        out += descendants(child)
    return out


def has_state(accessible, state):
    return accessible.get_state_set().contains(state)


def text_of(accessible):
    return Atspi.Text.get_text(accessible, 0, -1)


def selected_text(accessible):
    if Atspi.Text.get_n_selections(accessible) == 0:
        return ""
    selection = Atspi.Text.get_selection(accessible, 0)
    return Atspi.Text.get_text(accessible, selection.start_offset, selection.end_offset)


def top(accessible):
    return accessible.get_extents(Atspi.CoordType.SCREEN).y


class Box(scenarios.Box):
    """A message box as it shows: title, text, icon, buttons (not its title bar's)."""

    def __init__(self, dialog):
        self.dialog = dialog
        parts = [a for part in content(dialog) for a in [part] + descendants(part)]
        buttons = [a for a in parts if a.get_role() == Atspi.Role.PUSH_BUTTON]
        self.button = {a.get_name(): a for a in buttons}
        super().__init__(dialog.get_name(),
                         [text_of(a) for a in parts if a.get_role() == Atspi.Role.LABEL
                          and a.get_parent().get_role() != Atspi.Role.PUSH_BUTTON],
                         any(a.get_role() == Atspi.Role.ICON for a in parts),
                         [a.get_name() for a in buttons])


_keys_given = {}


def give_a_key(c):
    """Gives the character c a key of its own in the display's keyboard map, as a keyboard
    layout that has it does. xdotool types a character that has none by mapping a spare key to
    it for a moment, which a program that reads the map after the moment does not see."""
    if c in _keys_given:
        return
    taken = set(_keys_given.values())
    table = subprocess.run(["xmodmap", "-pke"], capture_output=True, text=True, check=True,
                           timeout=WAIT).stdout
    spare = [int(line.split()[1]) for line in table.splitlines()
             if line.startswith("keycode") and line.split("=", 1)[1].strip() == ""]
    key = [k for k in spare if k not in taken][-1]
    subprocess.run(["xmodmap", "-e", "keycode %d = U%04X" % (key, ord(c))], check=True,
                   timeout=WAIT)
    _keys_given[c] = key


# xdotool's names for the keys that the scenarios name as the DOM does.
XDOTOOL_KEYS = {"Enter": "Return", "Space": "space", "Backspace": "BackSpace",
                "ArrowLeft": "Left", "ArrowRight": "Right"}


def xdotool_key(key, modifiers=0):
    return (("shift+" if modifiers & scenarios.SHIFT else "") +
            ("ctrl+" if modifiers & scenarios.CTRL else "") + XDOTOOL_KEYS.get(key, key))


class Quillet(scenarios.Window):
    """One process of the program, and its window as the accessibility bus shows it."""

    interval = 0.05
    timeout = WAIT

    def __init__(self, program, text_scale=None, env_extra=None):
        """text_scale: the desktop's text scale (TextScale) that the program starts with, which
        it ends with it; env_extra: more of its environment."""
        self.text_scale = text_scale
        # English: the field's context menu is GTK's, in the locale's language.
        env = dict(os.environ, LC_ALL="C.UTF-8", LANGUAGE="")
        env.update(text_scale.env if text_scale else {})
        env.update(env_extra or {})
        if WAYLAND:
            # A Wayland client: the X display is only where Weston's window takes our input.
            del env["DISPLAY"]
        self.started = time.monotonic()
        self.process = subprocess.Popen([program], env=env)
        self.app = wait_for(self._find_app, "the program on the accessibility bus")
        self.window = wait_for(self._frame, "the main window")
        if WAYLAND:
            # A click in the first moments of a surface may be lost: it is on the screen first.
            origin(self.window)
        self.give_focus(TITLE)
        wait_for(lambda: has_state(self.window, Atspi.StateType.ACTIVE), "the window's focus")
        parts = descendants(client_area(self.window))
        fields = sorted((a for a in parts if a.get_role() == Atspi.Role.TEXT), key=top)
        expect(len(fields), 4, "number of fields")
        self.field = dict(zip(scenarios.FIELDS_FROM_THE_TOP, fields))
        self.edt_1, self.edt_2, self.edt_3, self.edt_4 = (self.field[f] for f in
                                                          scenarios.FIELDS)
        self.bits = sorted((a for a in parts if a.get_role() == Atspi.Role.CHECK_BOX), key=top)
        expect(len(self.bits), 8, "number of bit boxes")
        self.control = dict(self.field, **{"bit%d" % i: b for i, b in enumerate(self.bits)})
        self._labels = [text_of(a) for a in parts if a.get_role() == Atspi.Role.LABEL]

    def _find_app(self):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _frame(self):
        self.app.clear_cache()
        for child in children(self.app):
            if child.get_role() == Atspi.Role.FRAME and child.get_name() == TITLE:
                return child
        return None

    # What the window shows.

    def texts(self):
        return [text_of(self.field[f]) for f in scenarios.FIELDS]

    def selected(self, field):
        return selected_text(self.field[field])

    def checked(self):
        return [has_state(b, Atspi.StateType.CHECKED) for b in self.bits]

    def captions(self):
        return [b.get_name() for b in self.bits]

    def labels(self):
        return self._labels

    def focus(self):
        for name in scenarios.CONTROLS:
            if has_state(self.control[name], Atspi.StateType.FOCUSED):
                return name
        return None

    def client_size(self):
        area = extents(client_area(self.window))
        return (area.width, area.height)

    def bounds(self, control):
        area = extents(client_area(self.window))
        e = extents(self.control[control])
        return (e.x - area.x, e.y - area.y, e.width, e.height)

    def running(self):
        return self.process.poll() is None

    def dialogs(self):
        self.app.clear_cache()
        return [c for c in children(self.app) if c.get_role() == Atspi.Role.DIALOG]

    # Input.

    def click(self, control):
        """A field at its centre, a box on its check square. On the bare display, a click
        on a window that has not the focus gives it the focus, as a window manager would."""
        if not self.active():
            self.activate()
        click(self.control[control], dx=8 if control.startswith("bit") else None)

    def type(self, text):
        for c in set(text):
            if ord(c) > 0x7E:
                give_a_key(c)
        xdotool("type", "--delay", "20", text)

    def press(self, key, modifiers=0):
        xdotool("key", xdotool_key(key, modifiers))

    def select_all_of(self, field):
        """Clicks into field and selects its text with keys that type nothing."""
        field = self.field[field]
        click(field, dx=field.get_extents(Atspi.CoordType.SCREEN).width - 6)
        wait_for(lambda: has_state(field, Atspi.StateType.FOCUSED), "the field's focus")
        if WAYLAND:
            # The window may look active before Weston's keyboard focus has come back to it from
            # a client that took it for a moment (the clipboard's tools): a key the program
            # handles says that it has.
            self.idle()
        xdotool("key", "--delay", "50", "End", "shift+Home")
        wait_for(lambda: selected_text(field) == text_of(field), "the field's text selected")

    def error_report(self):
        """"12x", pasted: typing a letter would only bring the filter's message."""
        paste_and_confirm(self, "12x")
        return "12x"

    def close_window(self):
        self.close_frame(self.window)

    # What the random sessions do besides.

    def paste(self, text):
        """Only text that a clipboard carries (no NUL, and UTF-8: a byte that is not becomes
        U+FFFD), into a field of the active window."""
        field = self.focus()
        if not self.active() or not text:
            return False
        if field not in scenarios.FIELDS:
            return True
        carried = text.encode("utf-8", "surrogateescape").decode("utf-8", "replace")
        carried = carried.replace("\0", "")
        if not carried:
            return False
        paste(self, field, carried)
        return True

    def clear(self):
        if not self.active():
            return False
        if self.focus() in scenarios.FIELDS:
            xdotool("key", "--delay", "20", "End", "shift+Home", "Delete")
        return True

    def key_down(self, key):
        xdotool("keydown", xdotool_key(key))

    def key_up(self, key):
        xdotool("keyup", xdotool_key(key))

    def deactivate(self):
        """A window of the test's own takes the focus."""
        if WAYLAND:
            raise Failure("no other window to go to on Wayland here")
        xdotool("windowfocus" if DESKTOP == "bare" else "windowactivate", x11().other_window())
        wait_for(lambda: not self.active(), "the window to lose the focus")

    def activate(self):
        if DESKTOP == "bare":
            self.give_focus(TITLE)
        else:
            xdotool("windowactivate", self.window_id())
        wait_for(self.active, "the window's focus")

    def active(self):
        return has_state(self.window, Atspi.StateType.ACTIVE)

    def exit_status(self):
        return self.process.wait(timeout=WAIT)

    # Boxes and the end.

    def give_focus(self, title):
        """On the bare display, where no window manager gives a new window the focus, the test
        does as one would."""
        if DESKTOP == "bare":
            xdotool("windowfocus", self.window_id(title))

    def settle(self):
        self.idle()

    def wait_for_box(self):
        dialog = wait_for(lambda: (self.dialogs() or [None])[0], "a message box")
        if MUTTER:
            # mutter puts a box, a window of its own with its own title bar, centred over the
            # window that it belongs to (its parent, which the program gives it), in the upper
            # part of it; a box wider than the room beside the window stays on the screen.
            box, window = (mutter_frame(w) for w in (dialog, self.window))
            centred = window[0] + (window[2] - box[2]) / 2
            expect(abs(box[0] - max(0, min(centred, MUTTER_OUTPUT[0] - box[2]))) <= 1, True,
                   "the box %r centred on the window %r" % (box, window))
            expect(box[1] > window[1] and box[1] + box[3] < window[1] + window[3], True,
                   "the box %r over the window %r" % (box, window))
        elif WAYLAND:
            origin(dialog)
        else:
            # Mapped: the bare display's stand-in for a window manager can focus it.
            wait_for(lambda: self.window_ids(dialog.get_name()), "the box's window")
        self.give_focus(dialog.get_name())
        wait_for(lambda: has_state(dialog, Atspi.StateType.ACTIVE), "the box's focus")
        return Box(dialog)

    def dismiss(self, box, how):
        """Dismisses box with a button, "close box", or a key."""
        if how == "close box":
            self.close_frame(box.dialog)
        elif how in box.button:
            click(box.button[how])
        else:
            xdotool("key", xdotool_key(how))

    def closed(self, box):
        try:
            states = box.dialog.get_state_set()
        except GLib.Error:
            return True
        return states.contains(Atspi.StateType.DEFUNCT) or not states.contains(
            Atspi.StateType.SHOWING)

    def back_to_main(self):
        wait_for(lambda: not self.dialogs(), "the box to close")
        wait_for(lambda: has_state(self.window, Atspi.StateType.ACTIVE), "the window's focus back")

    def ended(self):
        expect(self.process.wait(timeout=WAIT), 0, "exit status")

    def idle(self):
        """Waits until the program has handled everything sent to it so far: the input, and
        the work it queued in answer. A message box that any of it shows is then up."""
        if WAYLAND:
            # A key that does nothing, after the rest: the program's loop handles the input in
            # order, the work queued in answer to it before the next input.
            before = len(handled_keys())
            xdotool("key", "shift")
            wait_for(lambda: len(handled_keys()) > before, "the program to handle a key")
            return
        # A window that has gone is a program that is ending (the error report's Cancel).
        ids = wait_for(lambda: self.window_ids(TITLE) or (not self.running() and ["ended"]),
                       "the window, or the program's end")
        if ids == ["ended"]:
            return
        expect(len(ids), 1, "X windows titled %r" % TITLE)
        if not x11().ping(ids[0]) and self.running():
            raise Failure("the window did not answer a _NET_WM_PING within %.0f s" % WAIT)

    def window_ids(self, title):
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--all", "--pid",
                               str(self.process.pid), "--name", "^%s$" % title],
                              capture_output=True, text=True, timeout=WAIT).stdout.split()

    def window_id(self, title=TITLE):
        out = self.window_ids(title)
        expect(len(out), 1, "X windows titled %r" % title)
        return out[0]

    def close_frame(self, window):
        """The window's close box: the window manager's message to it, or on Wayland the
        button of the title bar that GTK draws."""
        if KWIN:
            # KWin draws the title bar (GTK asks it to, by KDE's server-side decoration): its
            # close box is the last of its buttons, a square as high as the bar.
            w = kwin_window(window)
            bar = w.buffer[1] - w.frame[1]
            xdotool("mousemove", w.frame[0] + w.frame[2] - bar // 2, w.frame[1] + bar // 2,
                    "click", 1)
        elif WAYLAND:
            click(close_box(window))
        else:
            send_close(self.window_id(window.get_name()))

    def close(self):
        if self.text_scale:
            self.text_scale.close()
        if self.running():
            self.process.terminate()
            try:
                self.process.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=WAIT)


class TextScale:
    """The desktop's text scale, set as a desktop sets it: through the XSETTINGS daemon's Xft/DPI
    on X11 (xsettingsd here; GNOME's and Xfce's settings daemons on a desktop), through GSettings'
    text scaling factor on Wayland (in a key file of the test's own)."""

    def __init__(self, factor):
        self.dir = tempfile.mkdtemp(prefix="quillet-text-scale.")
        self.daemon = None
        if WAYLAND:
            self.env = {"GSETTINGS_BACKEND": "keyfile", "XDG_CONFIG_HOME": self.dir}
            os.makedirs(os.path.join(self.dir, "glib-2.0", "settings"))
            self.set(factor)
            return
        self.env = {}
        self.set(factor)
        self.daemon = subprocess.Popen(["xsettingsd", "-c", self._file()],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: x11().selection_owner(b"_XSETTINGS_S0"), "the XSETTINGS daemon")

    def _file(self):
        if WAYLAND:
            return os.path.join(self.dir, "glib-2.0", "settings", "keyfile")
        return os.path.join(self.dir, "xsettingsd.conf")

    def set(self, factor):
        """Sets the scale; a program that runs hears of it."""
        with open(self._file() + ".new", "w") as f:
            if WAYLAND:
                f.write("[org/gnome/desktop/interface]\ntext-scaling-factor=%r\n" % factor)
            else:
                f.write("Xft/DPI %d\n" % round(96 * 1024 * factor))
        os.replace(self._file() + ".new", self._file())
        if self.daemon:
            self.daemon.send_signal(signal.SIGHUP)

    def close(self):
        if self.daemon:
            self.daemon.terminate()
            self.daemon.wait(timeout=WAIT)
        shutil.rmtree(self.dir, ignore_errors=True)


def xprop(window, name, *format):
    return subprocess.run(["xprop", "-id", window, "-notype"] + list(format) + [name],
                          capture_output=True, text=True, timeout=WAIT).stdout


class _X:
    """A connection of our own to the display, for the window manager's messages to a window,
    which xdotool does not send."""

    def __init__(self):
        try:
            self.display = Xlib.display.Display()
        except Xlib.error.DisplayError as e:
            raise Failure("cannot open the display: %s" % e)
        self.root = self.display.screen().root
        # Answers to a ping go to the root window, for the window manager; none runs here.
        self.root.change_attributes(event_mask=Xlib.X.SubstructureNotifyMask)
        self.protocols = self.display.intern_atom("WM_PROTOCOLS")
        self.delete = self.display.intern_atom("WM_DELETE_WINDOW")
        self.ping_atom = self.display.intern_atom("_NET_WM_PING")
        self.pings = 0

    def other_window(self):
        """A window of the test's own, mapped, that can take the focus."""
        if not getattr(self, "_other", None):
            window = self.root.create_window(0, 0, 20, 20, 0, Xlib.X.CopyFromParent)
            window.map()
            self.display.flush()
            self._other = window.id
        return self._other

    def selection_owner(self, name):
        owner = self.display.get_selection_owner(self.display.intern_atom(name.decode()))
        return owner.id if owner else 0

    def send_protocol(self, window, protocol, stamp=0):
        event = Xlib.protocol.event.ClientMessage(
            window=int(window), client_type=self.protocols,
            data=(32, [protocol, stamp, int(window), 0, 0]))
        self.display.create_resource_object("window", int(window)).send_event(event)
        self.display.flush()

    def ping(self, window, timeout=WAIT):
        """A _NET_WM_PING round trip: True once the window's program has answered it, which
        its loop does when it reads the message, after the input and the work queued before
        it."""
        self.pings += 1
        self.send_protocol(window, self.ping_atom, self.pings)
        deadline = time.monotonic() + timeout
        while True:
            while self.display.pending_events():
                event = self.display.next_event()
                if event.type != Xlib.X.ClientMessage or event.client_type != self.protocols:
                    continue
                data = event.data[1]
                if (data[0] == self.ping_atom and data[1] == self.pings
                        and data[2] == int(window)):
                    return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            select.select([self.display.fileno()], [], [], left)


_x = None


def x11():
    global _x
    if _x is None:
        _x = _X()
    return _x


def send_close(window):
    """Sends the window manager's close message (WM_DELETE_WINDOW), as a close box would."""
    x11().send_protocol(window, x11().delete)


def screen_pixels(x, y, width, height):
    """The screen's pixels in a rectangle, as rows of (red, green, blue)."""
    try:
        display = Xlib.display.Display()
    except Xlib.error.DisplayError as e:
        raise Failure("cannot open the display: %s" % e)
    try:
        image = display.screen().root.get_image(x, y, width, height, Xlib.X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        line = len(data) // height
        if line < 4 * width:
            raise Failure("no 32-bit image of the screen")
        # Little-endian 32-bit pixels: blue, green, red, unused.
        return [[(data[row * line + 4 * col + 2], data[row * line + 4 * col + 1],
                  data[row * line + 4 * col]) for col in range(width)] for row in range(height)]
    finally:
        display.close()


def screen_image():
    """The whole screen as (width, height, rows), each row its pixels' bytes: blue, green, red
    and one unused, little-endian 32-bit pixels."""
    try:
        display = Xlib.display.Display()
    except Xlib.error.DisplayError as e:
        raise Failure("cannot open the display: %s" % e)
    try:
        screen = display.screen()
        width, height = screen.width_in_pixels, screen.height_in_pixels
        data = screen.root.get_image(0, 0, width, height, Xlib.X.ZPixmap, 0xFFFFFFFF).data
    finally:
        display.close()
    line = len(data) // height
    if line < 4 * width:
        raise Failure("no 32-bit image of the screen")
    return width, height, [data[row * line:row * line + 4 * width] for row in range(height)]


def screen_sums():
    """The whole screen as (width, height, rows), each row the sums of its pixels' red, green
    and blue."""
    width, height, rows = screen_image()
    return width, height, [list(map(sum, zip(row[0::4], row[1::4], row[2::4]))) for row in rows]


def write_png(path):
    """A picture of the whole screen into the PNG file at path."""
    width, height, rows = screen_image()
    raw = bytearray()
    for row in rows:
        rgb = bytearray(3 * width)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
        raw += b"\0" + rgb

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                                   0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


def icon_sizes(window):
    """The sizes of the images in the window's _NET_WM_ICON."""
    text = xprop(window, "_NET_WM_ICON", "-len", str(1 << 24), "-f", "_NET_WM_ICON", "32c",
                 " = $0+\n")
    if "=" not in text:
        return []
    numbers = [int(n) for n in text.split("=", 1)[1].replace("\n", " ").split(",") if n.strip()]
    sizes = []
    while len(numbers) >= 2:
        width, height = numbers[0], numbers[1]
        sizes.append((width, height))
        numbers = numbers[2 + width * height:]
    return sizes


def scenario_start_state(q):
    scenarios.start_state(q)
    area = extents(client_area(q.window))
    if not WAYLAND:
        # A Wayland compositor places windows itself.
        expect((area.x, area.y), ORIGIN, "client area's place on the screen")
    expect(q.bits[3].get_description(), "  bit 3, value [0/8]", "bit 3's hint")
    expect(q.edt_1.get_description(), LONG_ADDRESS_HINT, "edt_1's hint, on two lines")
    expect(q.edt_4.get_description(), "CV Value", "edt_4's hint")

    if MUTTER:
        not_made("the client area's place on the screen %r" % (ORIGIN,),
                 "a Wayland client cannot ask for a place; mutter places the window")
        # Weston's scene shows it (e2e.gtk.wayland).
        not_made("the window's app id (the desktop entry's name)",
                 "mutter tells it to no client and no tool")
        return
    if KWIN:
        not_made("the client area's place on the screen %r" % (ORIGIN,),
                 "a Wayland client cannot ask for a place; KWin places the window")
        import kwin_windows

        shown = [w for w in kwin_windows.windows() if w.pid == q.process.pid]
        # The desktop entry's name: the desktop finds the window's name and icon by it.
        expect([(w.caption, w.app_id) for w in shown], [(" ".join(TITLE.split()),
                                                         "org.quillet.quillet")],
               "the window's caption and app id in KWin")
        x, y, width, height = shown[0].frame
        expect(x >= 0 and y >= 0 and x + width <= 1280 and y + height <= 1024, True,
               "the window with its title bar on KWin's 1280x1024 output: %r" % (shown[0].frame,))
        # Not sizeable: GTK gives the window's size as its least and greatest. No maximise; a
        # Wayland client cannot ask KWin to leave out its minimise button.
        expect(shown[0].actions, ["close", "minimise"], "what KWin lets the user do")
        return
    if WAYLAND:
        # The desktop entry's name: the desktop finds the window's name and icon by it.
        expect([v[:3] for v in scene(q.process.pid)],
               [("xdg_toplevel", TITLE, "org.quillet.quillet")], "the window's app id")
        return
    window = q.window_id()
    # Not sizeable: the minimum and maximum sizes are the window's size.
    hints = xprop(window, "WM_NORMAL_HINTS")
    expect("minimum size: 296 by 536" in hints and "maximum size: 296 by 536" in hints, True,
           "fixed size in WM_NORMAL_HINTS:\n" + hints)
    # Move and close only: no minimise, no maximise, no resize.
    motif = xprop(window, "_MOTIF_WM_HINTS").split("=", 1)[-1].split(",")
    expect(int(motif[1], 0), 0x04 | 0x20, "window functions in _MOTIF_WM_HINTS")
    expect(icon_sizes(window), [(s, s) for s in (16, 24, 32, 48, 64, 96, 128, 192, 256)],
           "icon images")


def tick_pixels(box):
    """In the box's check square (its blue when ticked, in the test display's theme, GTK's
    built-in Adwaita), the light pixels: the tick."""
    e = extents(box)
    pixels = screen_pixels(e.x, e.y, 24, e.height)
    blue = [(r, c) for r, row in enumerate(pixels) for c, (red, _, bl) in enumerate(row)
            if bl > red + 60]
    if not blue:
        return 0
    rows = range(min(r for r, _ in blue), max(r for r, _ in blue) + 1)
    cols = range(min(c for _, c in blue), max(c for _, c in blue) + 1)
    return sum(1 for r in rows for c in cols if min(pixels[r][c]) > 200)


def scenario_ticks_without_the_gl_and_svg_stacks(q):
    """The ticked boxes show their tick, and the process, a second after it started, has not
    loaded the libraries of OpenGL (libGL, libEGL, and Mesa's software driver's libLLVM,
    libxml2 and ICU), which nothing here draws with, nor those of the SVG loader (librsvg,
    libxml2, ICU): the marks come from GTK's own PNG images."""
    wait_for(lambda: tick_pixels(q.bits[0]) > 5 and tick_pixels(q.bits[1]) > 5,
             "the ticks of bits 0 and 1 drawn")
    expect(tick_pixels(q.bits[2]), 0, "no tick on bit 2")
    # GDK sets OpenGL up after the window shows, when it is not kept from it.
    time.sleep(max(0.0, q.started + 1.0 - time.monotonic()))
    with open("/proc/%d/maps" % q.process.pid) as maps:
        loaded = {line.split()[-1].rsplit("/", 1)[-1] for line in maps if "/" in line}
    stacks = ("libGL", "libEGL", "libLLVM", "libxml2", "libicu", "librsvg",
              "libpixbufloader-svg")
    expect(sorted(name for name in loaded if name.startswith(stacks)), [],
           "the OpenGL and SVG libraries in the process")


def related(accessible, relation_type):
    """The accessibles that accessible is related to by relation_type."""
    return [relation.get_target(i) for relation in accessible.get_relation_set()
            if relation.get_relation_type() == relation_type
            for i in range(relation.get_n_targets())]


def scenario_screen_reader_names(q):
    """Each field is named by its label's text, exactly, and related to the label both ways;
    its hint stays its description. The boxes are named by their captions."""
    for name in scenarios.FIELDS:
        field, label, hint = q.field[name], scenarios.LABELS[name], scenarios.HINTS[name]
        expect(field.get_name(), label, "the field's name")
        expect(field.get_description(), hint, "the field's description")
        labels = related(field, Atspi.RelationType.LABELLED_BY)
        expect([(a.get_role(), text_of(a)) for a in labels], [(Atspi.Role.LABEL, label)],
               label + ": labelled by")
        expect([f.get_name() for f in related(labels[0], Atspi.RelationType.LABEL_FOR)],
               [label], label + ": the label is for")
    for i, box in enumerate(q.bits):
        expect(box.get_name(), scenarios.caption_of(i, 3), "bit %d's name" % i)


def paste(q, field, text):
    """Pastes text into field through its context menu, over its selection, and waits until
    the field shows it and the program has handled what that brought."""
    accessible = q.field[field]
    before = text_of(accessible)
    start = end = Atspi.Text.get_caret_offset(accessible)
    if Atspi.Text.get_n_selections(accessible):
        selection = Atspi.Text.get_selection(accessible, 0)
        start, end = selection.start_offset, selection.end_offset
    if WAYLAND:
        # wl-copy returns once the clipboard holds the text, which a process of its own then
        # serves until another text replaces it. It takes the keyboard focus for a moment to set
        # it (Weston has no clipboard manager's protocol), as every reader would: none is used.
        subprocess.run(["wl-copy"], input=text.encode(), check=True, timeout=WAIT)
        clipboard = None
        if MUTTER:
            # mutter gives wl-copy's window the focus, and the window back its own later: the
            # right click waits for it, as a person would, lest it be what brings the focus back.
            wait_for(lambda: has_state(q.window, Atspi.StateType.ACTIVE) and
                     has_state(accessible, Atspi.StateType.FOCUSED), "the window's focus back")
            q.idle()
            # The field may come back without its selection (the first time the focus goes away
            # and back in a process, here): a person selects the text again.
            if end > start and selected_text(accessible) != before[start:end]:
                if (start, end) != (0, len(before)):
                    raise Failure("the field lost its selection to wl-copy's window")
                xdotool("key", "--delay", "50", "End", "shift+Home")
                wait_for(lambda: selected_text(accessible) == before, "the field's text selected")
    else:
        clipboard = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"],
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
    try:
        if clipboard:
            clipboard.stdin.write(text.encode())
            clipboard.stdin.close()

            def clipboard_holds():
                return subprocess.run(["xclip", "-selection", "clipboard", "-o"],
                                      capture_output=True, timeout=WAIT).stdout == text.encode()

            wait_for(clipboard_holds, "the clipboard to hold %r" % text)
        click(accessible, button=3)
        opened = time.monotonic()

        def paste_item():
            q.app.clear_cache()
            for a in descendants(q.app):
                if a.get_role() == Atspi.Role.MENU_ITEM and a.get_name() == "Paste":
                    if has_state(a, Atspi.StateType.SHOWING):
                        return a
            return None

        item = wait_for(paste_item, "the context menu's Paste")
        if MUTTER:
            # Where mutter put the menu, a popup without a frame to be found by, cannot be seen
            # for sure: Paste is taken with the key that goes down the menu, one item at a time
            # (each press once the menu shows the last), and Enter.
            items = [a for a in descendants(toplevel(item)) if a.get_role() == Atspi.Role.MENU_ITEM]

            def selected():
                return [a.get_name() for a in items if has_state(a, Atspi.StateType.SELECTED)]

            for _ in items:
                now = selected()
                if now == ["Paste"]:
                    break
                xdotool("key", "Down")
                wait_for(lambda: selected() not in ([], now), "the next item selected")
            expect(selected(), ["Paste"], "the menu's selected item")
            xdotool("key", "Return")
        else:
            # GTK's menu takes a release of the button within half a second of its opening for
            # the end of the click that opened it, and activates nothing; a person's click on an
            # item comes later than that (KWin shows the menu fast enough for the test's to come
            # sooner).
            time.sleep(max(0.0, opened + 0.6 - time.monotonic()))
            click(item)
        pasted = before[:start] + text + before[end:]
        wait_for(lambda: text_of(accessible) == pasted, "%r pasted" % text)
        q.idle()
    finally:
        if clipboard:
            clipboard.terminate()
            clipboard.wait(timeout=WAIT)
    wait_for(lambda: has_state(q.window, Atspi.StateType.ACTIVE), "the window's focus")


def paste_and_confirm(q, text):
    """Pastes text over edt_4 through the field's context menu, then presses Enter."""
    q.select_all_of("value")
    paste(q, "value", text)
    expect(q.dialogs(), [], "pasting is not filtered: no box")
    xdotool("key", "Return")


def scenario_error_report_of_a_long_paste(q):
    """Forty thousand digits pasted reach the conversion whole; the report quotes them all,
    wraps them, and keeps its buttons on the screen."""
    text = "1" * 40000
    paste_and_confirm(q, text)
    box = scenarios.expect_report(q, text)
    for name, button in box.button.items():
        e = extents(button)
        expect(e.x >= 0 and e.y >= 0 and e.x + e.width <= 1280 and e.y + e.height <= 1024, True,
               "%s on the 1280x1024 screen: %r" % (name, (e.x, e.y, e.width, e.height)))
    d = box.dialog.get_extents(Atspi.CoordType.SCREEN)
    expect(d.width <= 1280 and d.height <= 1024, True,
           "the report's size %r" % ((d.width, d.height),))
    q.dismiss(box, "OK")
    q.back_to_main()
    expect(text_of(q.edt_4), text, "the field keeps its text")


def scaled(pixels, factor):
    """pixels of the window's description at factor, rounded as the program rounds (halves away
    from zero)."""
    return int(math.floor(pixels * factor + 0.5))


def inside(inner, outer):
    return (inner.x >= outer.x and inner.y >= outer.y and inner.x + inner.width <= outer.x +
            outer.width and inner.y + inner.height <= outer.y + outer.height)


def expect_scaled(q, factor):
    """The whole window at factor: the client area and every control's place and size, and no
    text cut: each label's and field's text within the control, each box within its panel."""
    area = client_area(q.window)
    a = area.get_extents(Atspi.CoordType.WINDOW)
    expect((a.width, a.height), (scaled(296, factor), scaled(536, factor)),
           "the client area's size at %r" % factor)
    for name, field, corner in (("edt_1", q.edt_1, (224, 408)), ("edt_4", q.edt_4, (224, 304))):
        f = field.get_extents(Atspi.CoordType.WINDOW)
        expect((f.x - a.x, f.y - a.y, f.width, f.height),
               tuple(scaled(n, factor) for n in corner + (40, 23)), name + " bounds")
    for part in descendants(area):
        bounds = part.get_extents(Atspi.CoordType.WINDOW)
        if part.get_role() in (Atspi.Role.LABEL, Atspi.Role.TEXT):
            text = Atspi.Text.get_range_extents(part, 0, Atspi.Text.get_character_count(part),
                                                Atspi.CoordType.WINDOW)
            expect(inside(text, bounds), True, "%r's text %r within its bounds %r" % (
                text_of(part), (text.x, text.y, text.width, text.height),
                (bounds.x, bounds.y, bounds.width, bounds.height)))
        elif part.get_role() == Atspi.Role.CHECK_BOX:
            panel = part.get_parent().get_extents(Atspi.CoordType.WINDOW)
            expect(inside(bounds, panel), True, "%r %r within its panel %r" % (
                part.get_name(), (bounds.x, bounds.y, bounds.width, bounds.height),
                (panel.x, panel.y, panel.width, panel.height)))


def scenario_scaled(factor):
    """The window at a text scale: scaled whole, nothing cut, and the long address calculated
    (typed into the field that has the focus as the window starts)."""
    def run(q):
        expect_scaled(q, factor)
        wait_for(lambda: selected_text(q.edt_1) == "3", "edt_1's text selected")
        xdotool("type", "--delay", "20", "10239")
        wait_for(lambda: text_of(q.edt_1) == "10239", "'10239' typed")
        e = q.edt_1.get_extents(Atspi.CoordType.WINDOW)
        text = Atspi.Text.get_range_extents(q.edt_1, 0, 5, Atspi.CoordType.WINDOW)
        expect(inside(text, e), True, "10239 shown whole")
        xdotool("key", "End", "shift+Home")
        wait_for(lambda: selected_text(q.edt_1) == "10239", "edt_1's text selected")
        xdotool("type", "--delay", "20", "1000")
        wait_for(lambda: text_of(q.edt_1) == "1000", "'1000' typed")
        xdotool("key", "Return")
        wait_for(lambda: scenarios.address_texts(q) == ["1000", "195", "232"], "CV17 and CV18 of 1000")
    return run


def box_widths(q):
    return [b.get_extents(Atspi.CoordType.WINDOW).width for b in q.bits]


def scenario_rescaled(program):
    """The desktop's text scale changed while the program runs: the window is laid out again,
    and back; the boxes, which fit their captions, as wide as in a window that started at that
    scale."""
    def run(q):
        expect_scaled(q, 1)
        at_one = box_widths(q)
        started = Quillet(program, env_extra={"GDK_DPI_SCALE": "1.5"})
        try:
            at_one_and_a_half = box_widths(started)
        finally:
            started.close()
        for factor, sizes in ((1.5, at_one_and_a_half), (1, at_one)):
            q.text_scale.set(factor)
            area = client_area(q.window)
            wait_for(lambda: area.get_extents(Atspi.CoordType.WINDOW).width ==
                     scaled(296, factor), "the window at %r" % factor)
            expect_scaled(q, factor)
            expect(box_widths(q), sizes, "the boxes' widths at %r" % factor)
    return run


def with_scale(program, factor=None, xft_dpi=None, **env):
    def start():
        if xft_dpi:
            subprocess.run(["xrdb", "-merge"], input="Xft.dpi: %d\n" % xft_dpi, text=True,
                           check=True, timeout=WAIT)
        try:
            return Quillet(program, TextScale(factor) if factor else None, env)
        finally:
            if xft_dpi:
                subprocess.run(["xrdb", "-remove"], check=True, timeout=WAIT)
    return start


def first_on_the_display(program):
    """Starts the program as the first GTK program of an X session: GDK keeps what it found of
    the display's OpenGL visuals on the root window (GDK_VISUALS) for the programs after it, and
    only the first one looks (and loads OpenGL for it)."""
    def start():
        if not WAYLAND:
            subprocess.run(["xprop", "-root", "-remove", "GDK_VISUALS"], check=True, timeout=WAIT,
                           stderr=subprocess.DEVNULL)
        return Quillet(program)
    return start


def scenarios_of_their_own(program):
    """The scenarios whose program starts otherwise: as the first on the display, at a text
    scale."""
    rows = [("TicksWithoutTheGlAndSvgStacks", scenario_ticks_without_the_gl_and_svg_stacks,
             first_on_the_display(program)),("ScaledBy1.25ByTheDesktopsTextScale", scenario_scaled(1.25),
             with_scale(program, factor=1.25)),
            ("ScaledBy1.5ByGdkDpiScale", scenario_scaled(1.5),
             with_scale(program, GDK_DPI_SCALE="1.5")),
            ("ScaledBy2ByTheDesktopsTextScale", scenario_scaled(2), with_scale(program, factor=2)),
            # A device scale, which GDK applies to every window by itself: the layer's stays 1.
            ("GdkScaleLeavesTheWindowsOwnScaleAt1", scenario_scaled(1),
             with_scale(program, GDK_SCALE="2")),
            ("RescaledWhenTheDesktopsTextScaleChanges", scenario_rescaled(program),
             with_scale(program, factor=1))]
    if not WAYLAND:
        # X resources are X11's.
        rows.append(("ScaledBy1.5ByXftDpi", scenario_scaled(1.5), with_scale(program, xft_dpi=144)))
    return rows


SCENARIOS = [
    ("StartState", scenario_start_state),
    ("ScreenReaderNames", scenario_screen_reader_names),
] + scenarios.shared() + [
    ("ErrorReportOfALongPaste", scenario_error_report_of_a_long_paste),
]


def screenshot(directory, name):
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, name + ".png")
    write_png(path)
    print("  screenshot: " + path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--filter", default="")
    parser.add_argument("--artifacts")
    args = parser.parse_args(argv)
    tools = (("weston-debug", "wl-copy") if WAYLAND else ("xclip", "xprop", "xsettingsd", "xrdb"))
    if MUTTER:
        tools = ("wl-copy",)
    if KWIN:
        tools = ("wl-copy", "dbus-send")
    for tool in ("xdotool",) + tools:
        if not shutil.which(tool):
            print("e2e_gtk: %s is not installed" % tool, file=sys.stderr)
            return 2
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))

    return scenarios.run(
        SCENARIOS + scenarios_of_their_own(args.program), args.filter, lambda: Quillet(args.program),
        (lambda _, name: screenshot(args.artifacts, name)) if args.artifacts else None)

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
