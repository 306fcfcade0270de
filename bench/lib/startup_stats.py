#!/usr/bin/env python3
"""Summarises start-up runs: the lines of quillet_startup_launcher (or any launcher printing the
same columns) on stdin, for program/floor pairs named on the command line.

    startup_stats.py [--modules] [--figures FILE --toolkit NAME] PAIR ... < runs.tsv

A PAIR is PROGRAM:FLOOR, or PROGRAM:FLOOR:MEASURE=RATIO,... to give the pair targets: the
ratio of the medians that each measure may reach (ready_ms, peak_ws_kib, close_ms ...).

For each pair: median and min-max of each measure, the ratio of the medians, the median and
min-max of the ratios run by run (round i of the program against round i of its floor, which
ran in the same round), and whether the targets are met. --figures appends each measure with a
target, and the start-up, peak RSS and close of every pair, to FILE for bench/run-all's summary
(bench/lib/figures.py).
"""
import statistics
import sys

from figures import append as append_figures  # the run's figures file (figures.py)

COLUMNS = ["input_idle_ms", "shown_ms", "ready_ms", "peak_ws_kib", "ws_kib", "modules", "close_ms"]
SHOWN = [
    ("ready_ms", "start to shown and idle", "ms"),
    ("shown_ms", "start to window seen", "ms"),
    ("input_idle_ms", "start to first input idle", "ms"),
    ("peak_ws_kib", "peak RSS (VmHWM)", "KiB"),
    ("ws_kib", "RSS at idle", "KiB"),
    ("modules", "modules loaded", ""),
    ("close_ms", "WM_CLOSE to exit", "ms"),
]
# The measures that bench/run-all's summary shows, by the name it gives them.
SUMMARY = {"ready_ms": "start-up to shown and idle", "peak_ws_kib": "peak RSS",
           "close_ms": "WM_CLOSE to exit"}


def fmt(x: float) -> str:
    return f"{x:.0f}" if abs(x) >= 100 else f"{x:.1f}"


def parse_pair(arg: str) -> tuple[str, str, dict[str, float]]:
    parts = arg.split(":")
    targets = {}
    if len(parts) > 2:
        for item in parts[2].split(","):
            key, value = item.split("=")
            targets[key] = float(value)
    return parts[0], parts[1], targets


def main() -> int:
    args = sys.argv[1:]
    list_modules = "--modules" in args
    figures = toolkit = None
    if "--figures" in args:
        figures = args[args.index("--figures") + 1]
    if "--toolkit" in args:
        toolkit = args[args.index("--toolkit") + 1]
    pairs = [parse_pair(a) for a in args if ":" in a and not a.startswith("-")]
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
    records = []
    for program, floor, targets in pairs:
        a, b = runs.get(program, {}), runs.get(floor, {})
        rounds = sorted(set(a) & set(b))
        if not rounds:
            print(f"{program} / {floor}: no complete pair of runs")
            status = 1
            continue
        print(f"{program} / {floor}: {len(rounds)} pairs, run alternately")
        print(f"  {'measure':28} {program + ' median [min-max]':>26} {floor + ' median [min-max]':>26}"
              f" {'ratio':>6} {'ratio run by run [min-max]':>28}")
        for key, name, unit in SHOWN:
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
            target = targets.get(key)
            if target is not None:
                verdict = f"  target <= {target:.2f}: {'met' if ratio <= target else 'MISSED'}"
            print(f"  {name:28} {cell_a:>26} {cell_b:>26} {ratio:6.2f} {run_by_run:>28}{verdict}")
            if key in SUMMARY:
                # Unrounded, so that the summary's ratio is this one.
                records.append((f"{toolkit} {SUMMARY[key]}", program, f"{ma:.1f}", unit, floor,
                                f"{mb:.1f}", f"ratio<={target}" if target is not None else ""))
        if list_modules and program in modules and floor in modules:
            def base(p: str) -> str:
                return p.replace("\\", "/").rsplit("/", 1)[-1].lower()
            extra = sorted(set(map(base, modules[program])) - set(map(base, modules[floor])))
            print(f"  modules {program} loads that {floor} does not ({len(extra)}): {' '.join(extra)}")
    if failed:
        print(f"{failed} runs failed (no window, no answer or no exit)")
        status = 1
    if figures and toolkit:
        append_figures(figures, records)
    return status


if __name__ == "__main__":
    sys.exit(main())
