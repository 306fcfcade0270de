#!/usr/bin/env python3
"""Summarises a Google Benchmark JSON file (--benchmark_out) with repetitions: per benchmark,
the median and min-max over the repetitions of the time per operation, and the target.

    gbench_summary.py RESULTS.json TARGET_US [FIGURES_FILE]

With FIGURES_FILE, each median and its target are appended for bench/run-all's summary.
"""
import json
import statistics
import sys

from figures import append as append_figures  # the run's figures file (figures.py)


def main() -> int:
    results = json.load(open(sys.argv[1]))
    target = float(sys.argv[2])
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    times: dict[str, list[float]] = {}
    status = 0
    for r in results["benchmarks"]:
        name = r.get("run_name", r["name"]).split("/")[0]
        if r.get("error_occurred"):
            print(f"  {name}: ERROR {r.get('error_message', '')}")
            status = 1
            continue
        if r.get("run_type", "iteration") != "iteration":
            continue
        times.setdefault(name, []).append(r["real_time"] * scale[r.get("time_unit", "ns")])
    records = []
    for name, t in times.items():
        m = statistics.median(t)
        verdict = "met" if m < target else "MISSED"
        print(f"  {name:20} {m:8.2f} us  [{min(t):.2f}-{max(t):.2f}] over {len(t)} repetitions"
              f"  target < {target:g} us: {verdict}")
        records.append((f"Headless {name}", "quillet", f"{m:.2f}", "us", "", "", f"max<={target:g}"))
    if len(sys.argv) > 3 and sys.argv[3]:
        append_figures(sys.argv[3], records)
    if not times:
        print("  no results")
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
