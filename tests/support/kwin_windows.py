#!/usr/bin/python3
"""Where KWin shows the windows it manages, asked of KWin itself: a Wayland client knows nothing
of its place on the screen, and KWin's scripting interface on the session bus is how a desktop
tool learns it. A script of ours is loaded into KWin (org.kde.KWin /Scripting), run, and reports
every window back to us over the bus; it is unloaded afterwards.

    kwin_windows.py           prints one line per window, from the bottom of the stack up,
                              tab-separated: PID ACTIVE FRAME BUFFER ACTIONS APP_ID CAPTION
                              ACTIVE 1 or 0; FRAME and BUFFER x,y,width,height on the output
                              (the frame takes in KWin's title bar and borders, the buffer is
                              the client's surface); ACTIONS what KWin lets the user do with
                              the window, of close, minimise, maximise and resize, comma-
                              separated ("-" for none); APP_ID the desktop entry's name that the
                              window gives ("-" for none); CAPTION as KWin shows it
                              (spaces run together)
    kwin_windows.py --cursor  prints where KWin has the pointer: x,y

Imported, windows() gives the same as a list of Window, cursor() the pointer's place. Needs the session bus of the KWin it
asks (tests/support/with-display gives each tier its own) and Python's GObject binding.
"""

import os
import sys
import tempfile
import time

from gi.repository import Gio, GLib

TIMEOUT = 10.0  # seconds, for KWin's answer

_INTERFACE = """
<node>
  <interface name="org.quillet.KWinWindows">
    <method name="Report"><arg type="s" direction="in"/></method>
  </interface>
</node>
"""

# A script in KWin's scripting API sends its answer with report(text) to the caller's object on
# the bus.
_SCRIPT = """
function report(text) {
  callDBus(%s, "/org/quillet/KWinWindows", "org.quillet.KWinWindows", "Report", text);
}
%s
"""

# Every client window with its geometry (rectangles of x, y, width, height), one line each from
# the bottom of the stack up.
_WINDOWS = """
var lines = [];
var clients = workspace.clientList().slice().sort(function(a, b) {
  return a.stackingOrder - b.stackingOrder;
});
function rect(r) { return [r.x, r.y, r.width, r.height].map(Math.round).join(","); }
for (var i = 0; i < clients.length; ++i) {
  var c = clients[i];
  var actions = [["close", c.closeable], ["minimise", c.minimizable],
                 ["maximise", c.maximizable], ["resize", c.resizeable]].filter(function(a) {
    return a[1];
  }).map(function(a) { return a[0]; }).join(",");
  lines.push([c.pid, c.active ? 1 : 0, rect(c.frameGeometry), rect(c.bufferGeometry),
              actions || "-", c.desktopFileName || "-", c.caption].map(function(v) {
                return String(v).replace(/[\\t\\n]/g, " ");
              }).join("\\t"));
}
report(lines.join("\\n"));
"""


class Window:
    def __init__(self, line):
        pid, active, frame, buffer, actions, self.app_id, self.caption = line.split("\t", 6)
        self.actions = [] if actions == "-" else actions.split(",")
        self.app_id = "" if self.app_id == "-" else self.app_id
        self.pid = int(pid)
        self.active = active == "1"
        self.frame = tuple(int(n) for n in frame.split(","))
        self.buffer = tuple(int(n) for n in buffer.split(","))

    def __repr__(self):
        return "Window(%d, %r, active=%r, frame=%r, buffer=%r)" % (
            self.pid, self.caption, self.active, self.frame, self.buffer)


_calls = 0


def _call(bus, path, interface, method, args, reply):
    return bus.call_sync("org.kde.KWin", path, interface, method, args,
                         GLib.VariantType.new(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, int(TIMEOUT * 1000), None)


def ask(script):
    """Runs script in KWin; returns the text that it reports."""
    global _calls
    _calls += 1
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reports = []

    def report(_conn, _sender, _path, _interface, _method, params, invocation):
        reports.append(params.unpack()[0])
        invocation.return_value(None)

    info = Gio.DBusNodeInfo.new_for_xml(_INTERFACE).interfaces[0]
    registration = bus.register_object("/org/quillet/KWinWindows", info, report, None, None)
    plugin = "quillet-windows-%d-%d" % (os.getpid(), _calls)
    folder = tempfile.mkdtemp(prefix="quillet-kwin-script.")
    path = os.path.join(folder, "windows.js")
    try:
        with open(path, "w") as f:
            # The bus name quoted as a JavaScript string (it holds only ':', '.' and digits).
            f.write(_SCRIPT % ('"%s"' % bus.get_unique_name(), script))
        script = _call(bus, "/Scripting", "org.kde.kwin.Scripting", "loadScript",
                       GLib.Variant("(ss)", (path, plugin)), "(i)").unpack()[0]
        if script < 0:
            raise RuntimeError("KWin did not load the script")
        try:
            _call(bus, "/%d" % script, "org.kde.kwin.Script", "run", None, None)
            context = GLib.MainContext.default()
            deadline = time.monotonic() + TIMEOUT
            while not reports:
                if time.monotonic() > deadline:
                    raise RuntimeError("KWin's script did not report within %.0f s" % TIMEOUT)
                if not context.iteration(False):
                    time.sleep(0.005)
        finally:
            _call(bus, "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                  GLib.Variant("(s)", (plugin,)), "(b)")
    finally:
        bus.unregister_object(registration)
        os.unlink(path)
        os.rmdir(folder)
    return reports[0]


def windows():
    """The windows KWin manages, in its stacking order (the topmost last), as Window."""
    return [Window(line) for line in ask(_WINDOWS).split("\n") if line]


def cursor():
    """Where KWin has the pointer, as (x, y) on its output."""
    x, y = ask('report(workspace.cursorPos.x + "," + workspace.cursorPos.y);').split(",")
    return int(x), int(y)


def main(argv):
    try:
        if argv == ["--cursor"]:
            print("%d,%d" % cursor())
            return 0
        found = windows()
    except (GLib.Error, RuntimeError) as e:
        print("kwin_windows: %s" % e, file=sys.stderr)
        return 1
    for w in found:
        print("\t".join([str(w.pid), "1" if w.active else "0", ",".join(map(str, w.frame)),
                         ",".join(map(str, w.buffer)), ",".join(w.actions) or "-",
                         w.app_id or "-", w.caption]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
