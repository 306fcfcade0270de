#!/usr/bin/env python3
"""The tables of bench/requests, from the traces it took in DIR:

  DIR/launch.log        the launcher's trace over two rounds of quillet, direct and bare;
  DIR/LABEL.OP.log      the handler bench's trace of operation OP (LABEL quillet or direct).

    requests_table.py DIR FIGURES_FILE OP ...      (FIGURES_FILE may be empty: no figures)

Quillet's requests against the direct window's and the bare window's, with the ratios; a value
confirm may make no more than the direct window's. Then the most frequent kinds of each.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from figures import append as append_figures  # noqa: E402
import server_requests  # noqa: E402

TARGETS = {"value_confirm": 1.0}
PROGRAMS = ("quillet", "direct", "bare")


def ratio(a: float, b: float) -> str:
    return f"{a / b:.2f}" if b else "-"


def main() -> int:
    tmp, figures, ops = sys.argv[1], sys.argv[2], sys.argv[3:]
    records = []
    status = 0

    print("== Wine server requests per start-up and per close (+server; the program's threads)")
    launches = server_requests.parse(os.path.join(tmp, "launch.log")).launches
    by_label: dict[str, list] = {}
    for launch in launches:
        label = os.path.splitext(launch.image)[0]
        by_label.setdefault(label, []).append(launch)
    # The second round: the first met the fresh server starting the prefix's own processes.
    last = {label: runs[-1] for label, runs in by_label.items() if runs and label in PROGRAMS}
    if set(last) != set(PROGRAMS):
        print(f"  not every program ran: {sorted(last)}")
        return 1
    print(f"  {'':22} {'quillet':>8} {'direct':>8} {'bare':>8}   quillet/direct  quillet/bare")
    for part, name in (("startup", "start-up to shown and idle"), ("close", "WM_CLOSE to exit")):
        n = {label: getattr(last[label], part).count for label in PROGRAMS}
        print(f"  {name:22} {n['quillet']:>8} {n['direct']:>8} {n['bare']:>8}"
              f"   {ratio(n['quillet'], n['direct']):>14}  {ratio(n['quillet'], n['bare']):>12}")
        firsts = {label: getattr(by_label[label][0], part).count for label in PROGRAMS}
        print(f"  {'  (first round)':22} {firsts['quillet']:>8} {firsts['direct']:>8}"
              f" {firsts['bare']:>8}")
        for floor in ("direct", "bare"):
            records.append((f"Win32 server requests per {name}", "quillet", str(n["quillet"]), "",
                            floor, str(n[floor]), ""))
    for label in PROGRAMS:
        print(f"  {label}:")
        server_requests.show("start-up", last[label].startup)
        server_requests.show("close", last[label].close)

    print("== Wine server requests per operation (+server, handler bench --marks)")
    print(f"  {'operation':18} {'quillet':>8} {'direct':>8} {'ratio':>6}")
    kinds = []
    for op in ops:
        per = {}
        for label in ("quillet", "direct"):
            trace = server_requests.parse(os.path.join(tmp, f"{label}.{op}.log"))
            if not trace.op_count:
                print(f"  {op}: no operations in the {label} trace")
                status = 1
                continue
            per[label] = trace.ops.count / trace.op_count
            kinds.append((f"{label} {op}", trace))
        if len(per) < 2:
            continue
        target = TARGETS.get(op)
        verdict = ""
        if target is not None:
            met = per["quillet"] <= per["direct"] * target
            verdict = f"  target <= direct's: {'met' if met else 'MISSED'}"
        print(f"  {op:18} {per['quillet']:>8.0f} {per['direct']:>8.0f}"
              f" {ratio(per['quillet'], per['direct']):>6}{verdict}")
        records.append((f"Win32 server requests per {op.replace('_', ' ')}", "quillet",
                        f"{per['quillet']:.0f}", "", "direct", f"{per['direct']:.0f}",
                        f"ratio<={target}" if target is not None else ""))
    for name, trace in kinds:
        server_requests.show(name, trace.ops, trace.op_count)

    if figures:
        append_figures(figures, records)
    return status


if __name__ == "__main__":
    sys.exit(main())
