#!/usr/bin/env python3
"""Checks tests/support/skipped-why --allowed over small CTest JUnit files: a skip passes only
where the list names the tier with the very reason it gave. Then the committed list: it reads,
and every tier it names is registered in the build folder given (a renamed tier must not leave
its permission behind).

    skipped_why_test.py BUILD_DIR
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "skipped-why")
LIST = os.path.join(HERE, "allowed-skips")
KERNEL = "this kernel cannot execute 32-bit programs"


def case(name, skip=None, out=""):
    """One testcase of CTest's JUnit file; skip is CTest's message for a skipped test."""
    inner = '<skipped message="%s"/>' % skip if skip else ""
    return '<testcase name="%s" status="%s">%s<system-out>%s</system-out></testcase>' % (
        name, "notrun" if skip else "run", inner, out)


ALLOWED = "# a comment\nwidgets.win32.i686: %s\n" % KERNEL
# (what, the run's test cases, exit status wanted, a text the output must hold)
CASES = [
    ("no skip", [case("core.A"), case("e2e.gtk")], 0, None),
    ("the allowed tier, for its reason",
     [case("core.A"), case("widgets.win32.i686", "SKIP_RETURN_CODE=77", "SKIPPED: " + KERNEL)],
     0, "widgets.win32.i686: " + KERNEL),
    ("the allowed tier, for another reason",
     [case("widgets.win32.i686", "SKIP_RETURN_CODE=77", "x\nSKIPPED: no wine\n")], 1,
     "widgets.win32.i686: no wine; it may skip only for: " + KERNEL),
    ("a tier not on the list",
     [case("e2e.gtk", "SKIP_RETURN_CODE=77", "SKIPPED: xdotool is not installed")], 1,
     "not allowed"),
    ("a skip without a reason (GoogleTest's)",
     [case("core.B", "SKIP_REGULAR_EXPRESSION_MATCHED", "[  SKIPPED ] core.B")], 1,
     "core.B: no reason given (SKIP_REGULAR_EXPRESSION_MATCHED)"),
]


def run(build_dir, allowed):
    return subprocess.run([sys.executable, TOOL, "--allowed", allowed, build_dir],
                          capture_output=True, text=True)


def main(argv):
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        allowed = os.path.join(folder, "allowed")
        with open(allowed, "w") as f:
            f.write(ALLOWED)
        for what, cases, status, text in CASES:
            with open(os.path.join(folder, "ctest-junit.xml"), "w") as f:
                f.write("<testsuite>%s</testsuite>" % "".join(cases))
            got = run(folder, allowed)
            if got.returncode != status or (text and text not in got.stdout):
                failures.append("%s: status %d (wanted %d), output:\n%s%s" % (
                    what, got.returncode, status, got.stdout, got.stderr))
        with open(allowed, "w") as f:
            f.write("widgets.win32.i686 %s\n" % KERNEL)
        if run(folder, allowed).returncode != 2:
            failures.append("a line without \": \" in the list is not refused")

    registered = subprocess.run(["ctest", "--test-dir", argv[0], "-N"], capture_output=True,
                                text=True, check=True).stdout
    names = {line.split(": ", 1)[1].strip() for line in registered.splitlines()
             if line.strip().startswith("Test") and ": " in line}
    for line in open(LIST, encoding="utf-8"):
        line = line.strip()
        if line and not line.startswith("#"):
            tier, colon, reason = line.partition(": ")
            if not colon or not reason:
                failures.append("allowed-skips: not \"TIER: REASON\": " + line)
            elif tier not in names:
                failures.append("allowed-skips names %s, which is not registered" % tier)

    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
