#!/usr/bin/env python3
"""Checks that the page's script speaks the web backend's protocol with web.h's numbers: every
fact kind (FactKind::kKeyDown is KEY_DOWN there), every dialog answer (DialogAnswer::kOk is
ANSWER_OK), the key facts' flags (kShiftBit is SHIFT_BIT, kApplyEditKey is APPLY_EDIT_KEY), each
given once, in one of the files that the build joins into page.js (src/widgets/web/page/). web.h
is the one source; the tests' scripts read it themselves (tests/support/cpp_enums.py).

    protocol_matches.py [--self-test] [HEADER PAGE_DIR]

--self-test: passes the committed files, then fails copies of the folder with a number changed,
with a name missing and with a name given again in another file.
"""
import glob
import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import cpp_enums  # noqa: E402

HEADER = os.path.join(ROOT, "src", "widgets", "web", "web.h")
PAGE_DIR = os.path.join(ROOT, "src", "widgets", "web", "page")
FLAGS = ("kShiftBit", "kCtrlBit", "kAltBit", "kApplyEditKey")


def upper_snake(name):
    """kKeyDown -> KEY_DOWN, kShiftBit -> SHIFT_BIT."""
    return re.sub(r"(?<!^)(?=[A-Z])", "_", name[1:]).upper()


def expected(header):
    want = {}
    for name, value in cpp_enums.enum_values(header, "FactKind").items():
        if name != "kNone":
            want[upper_snake(name)] = value
    for name, value in cpp_enums.enum_values(header, "DialogAnswer").items():
        if name != "kNone":
            want["ANSWER_" + upper_snake(name)] = value
    for name in FLAGS:
        want[upper_snake(name)] = cpp_enums.constant(header, name)
    return want


def problems(header, page_dir):
    """What is wrong with the numbers in page_dir's scripts, one line each."""
    found = {}  # name: [(file, value)]
    scripts = sorted(glob.glob(os.path.join(page_dir, "*.js")))
    if not scripts:
        return ["%s has no scripts" % page_dir]
    for path in scripts:
        with open(path, encoding="utf-8") as f:
            text = re.sub(r"//[^\n]*", "", f.read())
        # Object literal keys ("KEY_DOWN: 1," at a line's start or after a comma or brace), not
        # the "? A : 0" of a condition.
        for name, value in re.findall(r"(?:^|[{,])\s*([A-Z][A-Z0-9_]*[A-Z0-9])\s*:\s*(\d+)\b",
                                      text, flags=re.M):
            found.setdefault(name, []).append((os.path.basename(path), int(value)))
    out = []
    for name, value in expected(header).items():
        given = found.get(name, [])
        if not given:
            out.append("page/ has no %s (web.h: %d)" % (name, value))
        elif len(given) > 1:
            out.append("%s is given %d times: %s (web.h: %d)" % (
                name, len(given), ", ".join("%s %d" % g for g in given), value))
        elif given[0][1] != value:
            out.append("page/%s gives %s as %d; web.h has %d" % (given[0][0], name, given[0][1],
                                                                   value))
    return out


def check(header, page_dir):
    found = problems(header, page_dir)
    for line in found:
        print("FAIL  " + line)
    if not found:
        print("ok    page/ has web.h's %d protocol numbers, each once" % len(expected(header)))
    return 1 if found else 0


# The faults the check must see: (what, file, text in it, its replacement, the name it names).
FAULTS = [
    ("a number changed", "core.js", "KEY_UP: 2,", "KEY_UP: 3,", "KEY_UP"),
    ("a name missing", "message_box.js", "ANSWER_ESCAPE: 3,", "", "ANSWER_ESCAPE"),
    ("a name given again in another file", "edit.js", "APPLY_EDIT_KEY: 8,",
     "APPLY_EDIT_KEY: 8, SHIFT_BIT: 1,", "SHIFT_BIT"),
]


def self_test():
    status = 0
    if problems(HEADER, PAGE_DIR):
        print("FAIL  the committed scripts do not match, so faults cannot be told apart")
        return 1
    for what, name, before, after, named in FAULTS:
        with tempfile.TemporaryDirectory() as work:
            copy = os.path.join(work, "page")
            shutil.copytree(PAGE_DIR, copy)
            path = os.path.join(copy, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            if before not in text:
                print("FAIL  could not make the fault: %s (%s has no %r)" % (what, name, before))
                status = 1
                continue
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace(before, after, 1))
            found = problems(HEADER, copy)
            if any(named in line for line in found):
                print("ok    rejects %s: %s" % (what, found[0]))
            else:
                print("FAIL  %s went unnoticed" % what)
                status = 1
    return status


def main(argv):
    if argv[:1] == ["--self-test"]:
        return self_test()
    header, page_dir = argv if len(argv) == 2 else (HEADER, PAGE_DIR)
    return check(header, page_dir)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
