#!/usr/bin/env python3
"""Instructions per call of the function that a callgrind run was toggled on
(--toggle-collect=PATTERN): the instructions collected, over the calls made to functions whose
name matches REGEX (the toggled function as callgrind names it).

    callgrind_per_call.py CALLGRIND.out REGEX
"""
import re
import sys


def main() -> int:
    names: dict[str, str] = {}
    target = re.compile(sys.argv[2])
    calls = 0
    total = 0
    callee = None
    for line in open(sys.argv[1], errors="replace"):
        if m := re.match(r"(c?fn)=\((\d+)\)(?: (.*))?", line):
            if m.group(3):
                names[m.group(2)] = m.group(3)
            callee = m.group(2) if m.group(1) == "cfn" else None
            continue
        if (m := re.match(r"calls=(\d+)", line)) and callee is not None:
            if target.search(names.get(callee, "")):
                calls += int(m.group(1))
            callee = None
            continue
        if m := re.match(r"(?:summary|totals): (\d+)", line):
            total = max(total, int(m.group(1)))
    if not calls:
        print("no calls found")
        return 1
    print(f"{total / calls:,.0f} instructions per call over {calls} calls")
    return 0


if __name__ == "__main__":
    sys.exit(main())
