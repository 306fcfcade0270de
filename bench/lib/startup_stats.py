#!/usr/bin/env python3
"""Summarises start-up runs: the lines of quillet_startup_launcher (or any launcher printing the
same columns) on stdin, for program/bare pairs named on the command line.

    startup_stats.py [--modules] PROGRAM:BARE ... < runs.tsv

For each label: median and min-max of each measure. For each pair: the ratio of the medians
and the median and min-max of the ratios run by run (round i of the program against round i of
its bare window, which ran right after it), and whether the targets are met.
"""
import statistics
import sys

COLUMNS = ["input_idle_ms", "shown_ms", "ready_ms", "peak_ws_kib", "ws_kib", "modules", "close_ms"]
SHOWN = [
    ("ready_ms", "start to shown and idle", "ms", 1.10),
    ("shown_ms", "start to window seen", "ms", None),
    ("input_idle_ms", "start to first input idle", "ms", None),
    ("peak_ws_kib", "peak RSS (VmHWM)", "KiB", 1.10),
    ("ws_kib", "RSS at idle", "KiB", None),
    ("modules", "modules loaded", "", None),
    ("close_ms", "WM_CLOSE to exit", "ms", None),
]


def fmt(x: float) -> str:
    return f"{x:.0f}" if abs(x) >= 100 else f"{x:.1f}"


def main() -> int:
    args = sys.argv[1:]
    list_modules = "--modules" in args
    pairs = [a.split(":") for a in args if ":" in a]
    runs: dict[str, dict[int, dict[str, float]]] = {}
    modules: dict[str, list[str]] = {}
    failed = 0
    for line in sys.stdin:
        cells = line.rstrip("\r\n").split("\t")
        if cells[0] == "module":
            modules.setdefault(cells[1], []).append(cells[2])
            continue
        if cells[0] != "run":
            continue
        if cells[-1] != "ok":
            failed += 1
            continue
        values = dict(zip(COLUMNS, map(float, cells[3:3 + len(COLUMNS)])))
        runs.setdefault(cells[2], {})[int(cells[1])] = values

    status = 0
    for program, bare in pairs:
        a, b = runs.get(program, {}), runs.get(bare, {})
        rounds = sorted(set(a) & set(b))
        if not rounds:
            print(f"{program} / {bare}: no complete pair of runs")
            status = 1
            continue
        print(f"{program} / {bare}: {len(rounds)} pairs, run alternately ({program} first)")
        print(f"  {'measure':28} {program + ' median [min-max]':>26} {bare + ' median [min-max]':>26}"
              f" {'ratio':>6} {'ratio run by run [min-max]':>28}")
        for key, name, unit, target in SHOWN:
            xa = [a[r][key] for r in rounds]
            xb = [b[r][key] for r in rounds]
            if min(xa + xb) < 0:  # a measure this launcher cannot take
                continue
            ma, mb = statistics.median(xa), statistics.median(xb)
            ratio = ma / mb if mb else float("nan")
            per_run = [p / q for p, q in zip(xa, xb) if q]
            cell_a = f"{fmt(ma)} [{fmt(min(xa))}-{fmt(max(xa))}] {unit}"
            cell_b = f"{fmt(mb)} [{fmt(min(xb))}-{fmt(max(xb))}] {unit}"
            run_by_run = (f"{statistics.median(per_run):.2f} [{min(per_run):.2f}-{max(per_run):.2f}]"
                          if per_run else "-")
            verdict = ""
            if target is not None:
                verdict = f"  target <= {target:.2f}: {'met' if ratio <= target else 'MISSED'}"
            print(f"  {name:28} {cell_a:>26} {cell_b:>26} {ratio:6.2f} {run_by_run:>28}{verdict}")
        if list_modules and program in modules and bare in modules:
            def base(p: str) -> str:
                return p.replace("\\", "/").rsplit("/", 1)[-1].lower()
            extra = sorted(set(map(base, modules[program])) - set(map(base, modules[bare])))
            print(f"  modules {program} loads that {bare} does not ({len(extra)}): {' '.join(extra)}")
    if failed:
        print(f"{failed} runs failed (no window, no answer or no exit)")
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
