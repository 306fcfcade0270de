#!/usr/bin/env python3
"""Instructions per call of the function that a callgrind run was toggled on
(--toggle-collect=PATTERN): the instructions collected, over the calls made to functions whose
name matches REGEX (the toggled function as callgrind names it).

    callgrind_per_call.py CALLGRIND.out REGEX

bench/profile also imports it: per_call(FILE, REGEX) and total(FILE).
"""
import re
import sys


def per_call(path: str, pattern: str) -> tuple[float, int] | None:
    """The instructions collected per call of the functions whose name matches pattern, and
    the number of those calls; None when the file cannot be read or holds no such call."""
    names: dict[str, str] = {}
    target = re.compile(pattern)
    calls = 0
    callee = None
    try:
        lines = open(path, errors="replace").readlines()
    except OSError:
        return None
    for line in lines:
        if m := re.match(r"(c?fn)=\((\d+)\)(?: (.*))?", line):
            if m.group(3):
                names[m.group(2)] = m.group(3)
            callee = m.group(2) if m.group(1) == "cfn" else None
            continue
        if (m := re.match(r"calls=(\d+)", line)) and callee is not None:
            if target.search(names.get(callee, "")):
                calls += int(m.group(1))
            callee = None
    collected = total(path)
    if not calls or collected is None:
        return None
    return collected / calls, calls


def total(path: str) -> int | None:
    """The instructions a callgrind file (or one dumped part of a run) collected; None when it
    cannot be read or says none."""
    found = None
    try:
        for line in open(path, errors="replace"):
            if m := re.match(r"(?:summary|totals): (\d+)", line):
                found = max(found or 0, int(m.group(1)))
    except OSError:
        return None
    return found


def main() -> int:
    result = per_call(sys.argv[1], sys.argv[2])
    if not result:
        print("no calls found")
        return 1
    print(f"{result[0]:,.0f} instructions per call over {result[1]} calls")
    return 0


if __name__ == "__main__":
    sys.exit(main())
