#!/usr/bin/env python3
"""Counts wine server requests in a WINEDEBUG=+server trace, between the marks that the bench
programs leave there (look-ups of atoms, which the trace shows by name):

  - "quillet-phase-NAME" (bench/win32/startup_phases.h): per program thread that left them, the
    requests of each phase, from the thread's first request to its first mark, then from mark
    to mark;
  - "quillet-bench-start" / "quillet-bench-end" (quillet_handler_bench --marks): the requests
    of the timed operations, per operation.

For each: the number of requests, the most frequent kinds, and the window properties asked for
(get_window_property), by name.

    server_requests.py TRACE [LABEL]
"""
import collections
import re
import sys

REQUEST = re.compile(r"([0-9a-f]{4}): ([a-z_0-9]+)\( (.*)")
ATOM_NAME = re.compile(r'add_atom\( name=L"([^"]*)"')
ATOM_REPLY = re.compile(r"add_atom\(\) = \w+ \{ atom=([0-9a-f]+) \}")
MARK = re.compile(r'find_atom\( name=L"quillet-(phase|bench)-([a-z_]+)"')


class Segment:
    def __init__(self) -> None:
        self.kinds: collections.Counter = collections.Counter()
        self.props: collections.Counter = collections.Counter()
        self.count = 0


def main() -> int:
    atoms: dict[str, str] = {}
    pending_atom: dict[str, str] = {}
    phases: dict[str, dict[str, Segment]] = {}  # tid -> phase -> requests
    open_phase: dict[str, Segment] = {}  # tid -> requests since its last mark
    ops = Segment()
    op_count = 0
    in_op: set[str] = set()
    for line in open(sys.argv[1], errors="replace"):
        if m := ATOM_NAME.search(line):
            pending_atom[line[:4]] = m.group(1)
            continue
        if (m := ATOM_REPLY.search(line)) and line[:4] in pending_atom:
            atoms[m.group(1)] = pending_atom.pop(line[:4])
            continue
        m = REQUEST.match(line)
        if not m:
            continue
        tid, kind, args = m.groups()
        if mark := MARK.search(line):
            family, name = mark.groups()
            if family == "phase":
                phases.setdefault(tid, {})[name] = open_phase.pop(tid, Segment())
                open_phase[tid] = Segment()
            elif name == "start":
                in_op.add(tid)
                op_count += 1
            else:
                in_op.discard(tid)
            continue
        targets = [open_phase.setdefault(tid, Segment())]
        if tid in in_op:
            targets.append(ops)
        for seg in targets:
            seg.count += 1
            seg.kinds[kind] += 1
            if kind == "get_window_property":
                p = re.search(r'atom=([0-9a-f]+), name=L"([^"]*)"', args)
                if p:
                    seg.props[p.group(2) or atoms.get(p.group(1), "atom " + p.group(1))] += 1

    def show(title: str, seg: Segment, per: int = 1) -> None:
        kinds = ", ".join(f"{k} {v / per:.0f}" for k, v in seg.kinds.most_common(6))
        print(f"    {title:12} {seg.count / per:6.0f} requests: {kinds}")
        if seg.props:
            props = ", ".join(f"{k} {v / per:.0f}" for k, v in seg.props.most_common(3))
            print(f"    {'':12} window properties: {props}")

    label = sys.argv[2] if len(sys.argv) > 2 else ""
    for tid, segs in phases.items():
        print(f"  {label} (thread {tid}), server requests by phase:")
        total = 0
        for name, seg in segs.items():
            show(name, seg)
            total += seg.count
        print(f"    {'total':12} {total:6.0f}")
    if op_count:
        print(f"  {label} {op_count} operations, per operation:")
        show("operation", ops, op_count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
