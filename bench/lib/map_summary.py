#!/usr/bin/env python3
"""Sums a GNU ld link map (-Wl,-Map) by where the bytes come from: for each output section
that the file stores (.text, .rdata, .eh_frame, .data ...), the input sections' sizes by
library (archive) and, for the largest libraries, by member object.

    map_summary.py LINK.map [TOP]
"""
import collections
import os
import re
import sys

# An input section: " .text   0x00401000   0x1234 /path/libx.a(member.o)", the name on the line
# before when it is long.
INPUT = re.compile(r"^ (\.\S+)?\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$")
OUTPUT = re.compile(r"^(\.\S+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)")
STORED = (".text", ".rdata", ".eh_frame", ".data", ".idata", ".CRT", ".tls", ".reloc", ".pdata",
          ".xdata")


def origin(path: str) -> tuple[str, str]:
    m = re.match(r"(.*?)\((.*)\)$", path)
    if m:
        return os.path.basename(m.group(1)), m.group(2)
    return os.path.basename(path), ""


def main() -> int:
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 8
    by_lib: dict[str, collections.Counter] = collections.defaultdict(collections.Counter)
    by_member: dict[str, collections.Counter] = collections.defaultdict(collections.Counter)
    out_size: dict[str, int] = {}
    section = None
    pending = None
    for line in open(sys.argv[1], errors="replace"):
        if m := OUTPUT.match(line):
            section = m.group(1)
            out_size[section] = int(m.group(2), 16)
            continue
        if section is None or not section.startswith(STORED):
            continue
        if re.match(r"^ \.\S+\s*$", line):
            pending = line.strip()
            continue
        if m := INPUT.match(line):
            size = int(m.group(2), 16)
            pending = None
            if size == 0 or m.group(3).startswith("*"):
                continue
            lib, member = origin(m.group(3).strip())
            by_lib[section][lib] += size
            by_member[lib][member or lib] += size
    total = sum(sum(c.values()) for c in by_lib.values())
    print(f"  {total / 1024:.1f} KiB of stored input sections, by output section and library:")
    for section in sorted(by_lib, key=lambda s: -sum(by_lib[s].values())):
        libs = by_lib[section]
        print(f"    {section:10} {sum(libs.values()) / 1024:7.1f} KiB: " +
              ", ".join(f"{lib} {size / 1024:.1f}" for lib, size in libs.most_common(5)))
    everything = collections.Counter()
    for libs in by_lib.values():
        everything.update(libs)
    print("  by library, all sections:")
    for lib, size in everything.most_common(top):
        members = ", ".join(f"{m} {s / 1024:.1f}" for m, s in by_member[lib].most_common(6))
        print(f"    {size / 1024:7.1f} KiB {lib}: {members}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
