#!/usr/bin/env python3
"""Summarises the handler benches (quillet_handler_bench and quillet_gtk_handler_bench with
--raw) of the program and of its floor, the same window written directly on the toolkit: the
runs of every process of each, pooled, per operation.

    handler_summary.py --toolkit NAME [--ratio-target OP=RATIO ...] [--figures FILE]
                       PROGRAM=FILE FLOOR=FILE

Each FILE holds the "sample NAME HANDLER_US PAINT_US [X_REQUESTS]" lines of that program's
runs (and "prim" lines of --primitives, which are listed). Per operation: the program's median
[min-max] to the end of its handlers, then to the end of the repaint (Win32) or of the frame
(GTK) that shows the outcome, the floor's, the ratio of the medians of the whole, the X requests
where counted, and the targets of the whole against the floor's (--ratio-target
value_confirm=1.05: the program's median at most 1.05 times the floor's). --figures appends
them for bench/run-all's summary.
"""
import statistics
import sys

from figures import append as append_figures  # the run's figures file (figures.py)


def load(path: str) -> tuple[dict[str, list[list[float]]], list[list[str]]]:
    samples: dict[str, list[list[float]]] = {}
    primitives = []
    for line in open(path, errors="replace"):
        cells = line.rstrip("\r\n").split("\t")
        if cells[0] == "sample":
            samples.setdefault(cells[1], []).append([float(c) for c in cells[2:]])
        elif cells[0] == "prim":
            primitives.append(cells)
    return samples, primitives


def fmt(us: float) -> str:
    return f"{us / 1000:.2f} ms" if us >= 1000 else f"{us:.0f} us"


def main() -> int:
    args = sys.argv[1:]
    toolkit = "?"
    targets: dict[str, float] = {}
    figures = None
    files = []
    i = 0
    while i < len(args):
        if args[i] == "--toolkit":
            toolkit = args[i + 1]
            i += 2
        elif args[i] == "--ratio-target":
            op, ratio = args[i + 1].split("=")
            targets[op] = float(ratio)
            i += 2
        elif args[i] == "--figures":
            figures = args[i + 1]
            i += 2
        else:
            files.append(args[i].split("=", 1))
            i += 1
    (program, program_file), (floor, floor_file) = files
    a, primitives = load(program_file)
    b, _ = load(floor_file)
    if not a:
        print("  no results")
        return 1
    whole = "repaint" if toolkit == "Win32" else "frame"
    print(f"  {'operation':16} {program + ': handlers':>18} {'to ' + whole:>12}"
          f" {floor + ': handlers':>17} {'to ' + whole:>12} {'ratio':>6}"
          + (f"{'X requests':>16}" if toolkit == "GTK" else ""))
    records = []
    status = 0
    for op, runs in a.items():
        handler = [r[0] for r in runs]
        total = [r[0] + r[1] for r in runs]
        floor_runs = b.get(op, [])
        f_handler = [r[0] for r in floor_runs]
        f_total = [r[0] + r[1] for r in floor_runs]
        m, mf = statistics.median(total), statistics.median(f_total) if f_total else 0
        line = (f"  {op:16} {fmt(statistics.median(handler)):>18} {fmt(m):>12}"
                f" {fmt(statistics.median(f_handler)) if f_handler else '-':>17}"
                f" {fmt(mf) if mf else '-':>12} {m / mf if mf else float('nan'):6.2f}")
        if len(runs[0]) > 2 and floor_runs:
            xa = statistics.median(r[2] for r in runs)
            xb = statistics.median(r[2] for r in floor_runs)
            line += f"   {xa:5.0f} / {xb:5.0f}"
            records.append((f"{toolkit} X requests per {op.replace('_', ' ')}", program,
                            f"{xa:.0f}", "", floor, f"{xb:.0f}", ""))
        target = targets.get(op)
        if target is not None:
            met = bool(mf) and m / mf <= target
            line += f"  target <= {target:.2f} x {floor}: {'met' if met else 'MISSED'}"
        print(line + f"  ({len(runs)} / {len(floor_runs)} runs; whole [min-max] "
                     f"{fmt(min(total))}-{fmt(max(total))})")
        records.append((f"{toolkit} {op.replace('_', ' ')}, to the {whole}", program,
                        f"{m / 1000:.2f}", "ms", floor, f"{mf / 1000:.2f}" if mf else "",
                        f"ratio<={target:g}" if target is not None else ""))
    if primitives:
        print("  Win32 calls, one at a time (median [min-max]):")
    for cells in primitives:
        name, reps, median, lo, hi = cells[1], int(cells[2]), *map(float, cells[3:6])
        print(f"    {name:50} {median:8.1f} us  [{lo:.1f}-{hi:.1f}] over {reps} runs")
    if figures:
        append_figures(figures, records)
    return status


if __name__ == "__main__":
    sys.exit(main())
