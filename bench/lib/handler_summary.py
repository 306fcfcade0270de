#!/usr/bin/env python3
"""Prints the lines of quillet_handler_bench (stdin) with the target.

    handler_summary.py TARGET_US < output
"""
import sys


def main() -> int:
    target = float(sys.argv[1])
    seen = 0
    primitives = []
    for line in sys.stdin:
        cells = line.rstrip("\r\n").split("\t")
        if cells[0] == "prim":
            primitives.append(cells)
        if cells[0] != "op":
            continue
        seen += 1
        name, reps, median, lo, hi, paint = cells[1], int(cells[2]), *map(float, cells[3:7])
        verdict = "met" if median < target else "MISSED"
        print(f"  {name:16} {median:8.1f} us  [{lo:.1f}-{hi:.1f}] over {reps} runs"
              f"  target < {target:g} us: {verdict}   (then its repaint: {paint:.0f} us)")
    if primitives:
        print("  Win32 calls, one at a time (median [min-max]):")
    for cells in primitives:
        name, reps, median, lo, hi = cells[1], int(cells[2]), *map(float, cells[3:6])
        print(f"    {name:50} {median:8.1f} us  [{lo:.1f}-{hi:.1f}] over {reps} runs")
    if not seen:
        print("  no results")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
