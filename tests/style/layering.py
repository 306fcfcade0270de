#!/usr/bin/env python3
"""Checks that the sources keep the layering the folders stand for:

- the Windows, GTK and Emscripten headers (<windows.h>, <commctrl.h>, <gtk/...>, <gdk/...>,
  <emscripten.h>, <emscripten/...>) are included only inside their backend's folder
  (src/widgets/win32/, src/widgets/gtk/, src/widgets/web/);
- src/core includes nothing of the toolkit layer or the program;
- the portable layer (src/widgets/*.h, *.cpp) includes no backend;
- no backend includes another backend, and the program includes none: the backend is chosen
  when the program is linked.

    layering.py [ROOT]          checks ROOT/src (default: this repository)
    layering.py --self-test     shows that each kind of fault is caught

Exit status 0 when every rule holds; otherwise each offending include is printed.
"""

import os
import re
import sys
import tempfile

BACKENDS = ("win32", "gtk", "headless", "web")
# Headers of a native toolkit, and the backend folder that alone may include them.
NATIVE = [(re.compile(r"^(windows|commctrl)\.h$", re.I), "win32"),
          (re.compile(r"^(gtk|gdk)/"), "gtk"),
          (re.compile(r"^emscripten(\.h$|/)"), "web")]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def faults_in(path, relative):
    """The broken rules of one source file, as printable lines; relative is its path below
    src/, with forward slashes."""
    parts = relative.split("/")
    layer = parts[0]  # core, widgets, app
    backend = parts[1] if layer == "widgets" and len(parts) > 2 else None
    out = []
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(2)
            where = "src/%s:%d: #include %s%s%s" % (relative, number, match.group(1), header,
                                                    ">" if match.group(1) == "<" else '"')
            for pattern, owner in NATIVE:
                if pattern.search(header) and backend != owner:
                    out.append("%s: only src/widgets/%s/ may include it" % (where, owner))
            if layer == "core" and header.split("/")[0] in ("widgets", "app"):
                out.append("%s: the core depends on nothing above it" % where)
            target = header.split("/")
            if len(target) > 2 and target[0] == "widgets" and target[1] in BACKENDS:
                if layer == "widgets" and backend is None:
                    out.append("%s: the portable layer includes no backend" % where)
                elif backend is not None and target[1] != backend:
                    out.append("%s: a backend includes no other backend" % where)
                elif layer == "app":
                    out.append("%s: the program does not know its backend" % where)
    return out


def check(root):
    faults = []
    src = os.path.join(root, "src")
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".hpp", ".cc")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            faults += faults_in(path, relative)
    return faults


# One file of a small tree per case: where it stands, what it includes, whether that breaks a
# rule.
CASES = [
    ("widgets/win32/edit.cpp", "#include <windows.h>", False),
    ("widgets/gtk/edit.cpp", "#include <gtk/gtk.h>", False),
    ("widgets/edit.cpp", "#include <windows.h>", True),
    ("app/main.cpp", "#include <commctrl.h>", True),
    ("widgets/headless/edit.cpp", "#include <gtk/gtk.h>", True),
    ("widgets/win32/form.cpp", "#include <gdk/gdk.h>", True),
    ("core/conversion.cpp", '#include "widgets/edit.h"', True),
    ("core/format.cpp", '#include "app/main.h"', True),
    ("core/address.cpp", '#include "core/format.h"', False),
    ("widgets/form.cpp", '#include "widgets/headless/backend.h"', True),
    ("widgets/form.cpp", '#include "widgets/edit.h"', False),
    ("widgets/gtk/form.cpp", '#include "widgets/win32/win32.h"', True),
    ("widgets/web/form.cpp", '#include "widgets/gtk/gtk.h"', True),
    ("widgets/gtk/form.cpp", '#include "widgets/gtk/gtk.h"', False),
    ("widgets/web/edit.cpp", "#include <emscripten.h>", False),
    ("widgets/edit.cpp", "#include <emscripten/emscripten.h>", True),
    ("app/quillet.cpp", "#include <emscripten.h>", True),
    ("app/quillet.cpp", '#include "widgets/win32/win32.h"', True),
    ("app/main.cpp", '#include "widgets/check_box.h"', False),
]


def self_test():
    failed = 0
    for relative, include, is_fault in CASES:
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, "src", *relative.split("/"))
            os.makedirs(os.path.dirname(path))
            with open(path, "w", encoding="utf-8") as out:
                out.write("// a source\n" + include + "\n")
            found = check(root)
        if bool(found) != is_fault:
            failed += 1
            print("FAIL: %s with %s: %s" % (relative, include,
                                            found or "not caught"))
    print("layering self-test: %d of %d cases as expected" % (len(CASES) - failed, len(CASES)))
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    print("layering: %s" % ("%d broken includes" % len(faults) if faults else "every rule holds"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
