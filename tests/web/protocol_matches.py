#!/usr/bin/env python3
"""Checks that page.js speaks the web backend's protocol with web.h's numbers: every fact kind
(FactKind::kKeyDown is KEY_DOWN there), every dialog answer (DialogAnswer::kOk is ANSWER_OK),
the key facts' flags (kShiftBit is SHIFT_BIT, kApplyEditKey is APPLY_EDIT_KEY). web.h is the one
source; the tests' scripts read it themselves (tests/support/cpp_enums.py).

    protocol_matches.py [--self-test] [HEADER PAGE_JS]

--self-test: passes the committed files, then fails copies of page.js with a number changed and
with a name missing.
"""
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import cpp_enums  # noqa: E402

HEADER = os.path.join(ROOT, "src", "widgets", "web", "web.h")
PAGE_JS = os.path.join(ROOT, "src", "widgets", "web", "page.js")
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


def problems(header, page_js):
    with open(page_js, encoding="utf-8") as f:
        text = re.sub(r"//[^\n]*", "", f.read())
    found = {}
    # Object literal keys ("KEY_DOWN: 1," at a line's start or after a comma or brace), not the
    # "? A : 0" of a condition.
    for name, value in re.findall(r"(?:^|[{,])\s*([A-Z][A-Z0-9_]*[A-Z0-9])\s*:\s*(\d+)\b", text,
                                  flags=re.M):
        found.setdefault(name, set()).add(int(value))
    out = []
    for name, value in expected(header).items():
        if name not in found:
            out.append("%s has no %s (web.h: %d)" % (os.path.basename(page_js), name, value))
        elif found[name] != {value}:
            out.append("%s gives %s as %s; web.h has %d" % (
                os.path.basename(page_js), name, "/".join(map(str, sorted(found[name]))), value))
    return out


def check(header, page_js):
    found = problems(header, page_js)
    for line in found:
        print("FAIL  " + line)
    if not found:
        print("ok    page.js has web.h's %d protocol numbers" % len(expected(header)))
    return 1 if found else 0


def self_test():
    status = 0
    if problems(HEADER, PAGE_JS):
        print("FAIL  the committed page.js does not match, so faults cannot be told apart")
        return 1
    with open(PAGE_JS, encoding="utf-8") as f:
        text = f.read()
    faults = [("a number changed", text.replace("KEY_UP: 2,", "KEY_UP: 3,", 1), "KEY_UP"),
              ("a name missing", text.replace("ANSWER_ESCAPE: 3,", "", 1), "ANSWER_ESCAPE")]
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "page.js")
        for what, changed, name in faults:
            if changed == text:
                print("FAIL  could not make the fault: %s" % what)
                status = 1
                continue
            with open(copy, "w", encoding="utf-8") as f:
                f.write(changed)
            found = problems(HEADER, copy)
            if any(name in line for line in found):
                print("ok    rejects %s: %s" % (what, found[0]))
            else:
                print("FAIL  %s went unnoticed" % what)
                status = 1
    return status


def main(argv):
    if argv[:1] == ["--self-test"]:
        return self_test()
    header, page_js = argv if len(argv) == 2 else (HEADER, PAGE_JS)
    return check(header, page_js)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
