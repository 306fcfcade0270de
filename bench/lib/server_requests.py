#!/usr/bin/env python3
"""Counts wine server requests in a WINEDEBUG=+server trace, between the marks that the bench
programs leave there (look-ups of atoms, which the trace shows by name):

  - "quillet-phase-NAME" (bench/win32/startup_phases.h): per program thread that left them, the
    requests of each phase, from the thread's first request to its first mark, then from mark
    to mark;
  - "quillet-bench-start" / "quillet-bench-end" (quillet_handler_bench --marks): the requests
    of the timed operations, per operation;
  - "quillet-launch-start" / "-ready" / "-end" (quillet_startup_launcher, every run): the
    requests of the program each run started, by its own threads (the one the launcher creates
    for it and those it creates itself), for its start-up (to shown and idle) and its close
    (WM_CLOSE to exit), per run.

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
MARK = re.compile(r'find_atom\( name=L"quillet-(phase|bench|launch)-([a-z_]+)"')
IMAGE = re.compile(r'new_process\(.*imagepath=L"([^"]*)"')
PROCESS_REPLY = re.compile(r"new_process\(\) = 0 \{ .*handle=([0-9a-f]+) \}")
THREAD = re.compile(r"new_thread\( process=([0-9a-f]+)")
THREAD_REPLY = re.compile(r"new_thread\(\) = 0 \{ tid=([0-9a-f]+)")


class Segment:
    def __init__(self) -> None:
        self.kinds: collections.Counter = collections.Counter()
        self.props: collections.Counter = collections.Counter()
        self.count = 0


class Launch:
    """One run of the start-up launcher: the program's threads and its requests."""

    def __init__(self) -> None:
        self.image = ""
        self.handle = None
        self.threads: set[str] = set()
        self.pending_thread: set[str] = set()  # threads whose new_thread reply is the program's
        self.startup = Segment()
        self.close = Segment()
        self.phase = "startup"


class Trace:
    """What one trace holds: the phases by thread, the marked operations, the launches."""

    def __init__(self) -> None:
        self.phases: dict[str, dict[str, Segment]] = {}  # tid -> phase -> requests
        self.ops = Segment()
        self.op_count = 0
        self.launches: list[Launch] = []


def parse(path: str) -> Trace:
    trace = Trace()
    atoms: dict[str, str] = {}
    launches = trace.launches
    phases = trace.phases
    ops = trace.ops
    launcher_tid = None
    pending_atom: dict[str, str] = {}
    open_phase: dict[str, Segment] = {}  # tid -> requests since its last mark
    in_op: set[str] = set()
    for line in open(path, errors="replace"):
        if m := ATOM_NAME.search(line):
            pending_atom[line[:4]] = m.group(1)
            continue
        if (m := ATOM_REPLY.search(line)) and line[:4] in pending_atom:
            atoms[m.group(1)] = pending_atom.pop(line[:4])
            continue
        launch = launches[-1] if launches else None
        if launch and (reply := PROCESS_REPLY.search(line)) and line[:4] == launcher_tid:
            if launch.handle is None and launch.image:
                launch.handle = reply.group(1)
            continue
        if launch and (reply := THREAD_REPLY.search(line)) and line[:4] in launch.pending_thread:
            launch.pending_thread.discard(line[:4])
            launch.threads.add(reply.group(1))
            continue
        m = REQUEST.match(line)
        if not m:
            continue
        tid, kind, args = m.groups()
        if launch:
            if launch.handle is None and tid == launcher_tid and (image := IMAGE.search(line)):
                launch.image = image.group(1).replace("\\\\", "\\").rsplit("\\", 1)[-1]
            if (t := THREAD.search(line)) and (tid in launch.threads or
                                               (tid == launcher_tid and t.group(1) == launch.handle)):
                launch.pending_thread.add(tid)
        if mark := MARK.search(line):
            family, name = mark.groups()
            if family == "launch":
                if name == "start":
                    launcher_tid = tid
                    launches.append(Launch())
                elif launch and tid == launcher_tid:
                    launch.phase = "close" if name == "ready" else "done"
                continue
            if family == "phase":
                phases.setdefault(tid, {})[name] = open_phase.pop(tid, Segment())
                open_phase[tid] = Segment()
            elif name == "start":
                in_op.add(tid)
                trace.op_count += 1
            else:
                in_op.discard(tid)
            continue
        targets = [open_phase.setdefault(tid, Segment())]
        if tid in in_op:
            targets.append(ops)
        if launch and tid in launch.threads and launch.phase != "done":
            targets.append(launch.startup if launch.phase == "startup" else launch.close)
        for seg in targets:
            seg.count += 1
            seg.kinds[kind] += 1
            if kind == "get_window_property":
                p = re.search(r'atom=([0-9a-f]+), name=L"([^"]*)"', args)
                if p:
                    seg.props[p.group(2) or atoms.get(p.group(1), "atom " + p.group(1))] += 1
    return trace


def show(title: str, seg: Segment, per: int = 1) -> None:
    kinds = ", ".join(f"{k} {v / per:.0f}" for k, v in seg.kinds.most_common(6))
    print(f"    {title:12} {seg.count / per:6.0f} requests: {kinds}")
    if seg.props:
        props = ", ".join(f"{k} {v / per:.0f}" for k, v in seg.props.most_common(3))
        print(f"    {'':12} window properties: {props}")


def main() -> int:
    trace = parse(sys.argv[1])
    label = sys.argv[2] if len(sys.argv) > 2 else ""
    for tid, segs in trace.phases.items():
        print(f"  {label} (thread {tid}), server requests by phase:")
        total = 0
        for name, seg in segs.items():
            show(name, seg)
            total += seg.count
        print(f"    {'total':12} {total:6.0f}")
    if trace.op_count:
        print(f"  {label} {trace.op_count} operations, per operation:")
        show("operation", trace.ops, trace.op_count)
    for n, launch in enumerate(trace.launches):
        print(f"  {launch.image or '?'} (run {n + 1}), requests of its {len(launch.threads)} threads:")
        show("start-up", launch.startup)
        show("close", launch.close)
    return 0


if __name__ == "__main__":
    sys.exit(main())
