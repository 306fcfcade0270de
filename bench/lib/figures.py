#!/usr/bin/env python3
"""bench/run-all's summary: every figure of the run in one table, with its floor, the ratio and
the target, from the lines the parts appended to one file:

    figure  NAME  PROGRAM  VALUE  UNIT  FLOOR  FLOOR_VALUE  TARGET

TARGET is empty (no target), "ratio<=X" (the value over the floor's) or "max<=X" (the value
itself, in UNIT). Only the program's own figures are shown (PROGRAM quillet), in the order the
parts wrote them; a figure against two floors takes two rows, side by side.

    figures.py FILE

Exit status 0 whatever the figures (the summary says which targets are met), but 1 when the file
holds no figure of the program at all, or one whose value is not a number: then a part wrote
something else than its measurement.
"""
import sys


def append(path: str, records) -> None:
    """Appends a part's figures to the run's file, one line each, as main reads them: each
    record is (NAME, PROGRAM, VALUE, UNIT, FLOOR, FLOOR_VALUE, TARGET)."""
    with open(path, "a") as out:
        for record in records:
            out.write("figure\t" + "\t".join(record) + "\n")


def number(text: str) -> float | None:
    try:
        return float(text)
    except ValueError:
        return None


def main() -> int:
    rows = []
    bad = False
    for line in open(sys.argv[1]):
        cells = line.rstrip("\n").split("\t")
        if cells[0] != "figure" or len(cells) < 8 or cells[2] != "quillet":
            continue
        name, _, value, unit, floor, floor_value, target = cells[1:8]
        v, f = number(value), number(floor_value)
        if v is None:
            print(f"  figure {name!r} has no measured value: {value!r}")
            bad = True
        ratio = v / f if v is not None and f else None
        verdict = ""
        if target.startswith("ratio<="):
            limit = float(target[len("ratio<="):])
            verdict = (f"<= {limit:.2f}: " + ("met" if ratio is not None and ratio <= limit
                                              else "MISSED"))
        elif target.startswith("max<="):
            limit = float(target[len("max<="):])
            verdict = f"<= {limit:g} {unit}: " + ("met" if v is not None and v <= limit
                                                  else "MISSED")
        unit_text = f" {unit}" if unit else ""
        rows.append((name, f"{value}{unit_text}",
                     f"{floor} {floor_value}{unit_text}" if floor else "",
                     f"{ratio:.2f}" if ratio is not None else "", verdict))
    if not rows:
        print("  no figures")
        return 1
    # The rows of one figure together, where it first came.
    first = {}
    for n, r in enumerate(rows):
        first.setdefault(r[0], n)
    rows.sort(key=lambda r: first[r[0]])
    widths = [max(len(r[i]) for r in rows + [("Figure", "Quillet", "Floor", "Ratio", "Target")])
              for i in range(5)]
    header = ("Figure", "Quillet", "Floor", "Ratio", "Target")
    print("  " + "  ".join(h.ljust(w) for h, w in zip(header, widths)))
    for r in rows:
        print("  " + "  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
    missed = sum("MISSED" in r[4] for r in rows)
    targets = sum(bool(r[4]) for r in rows)
    print(f"  {targets - missed} of {targets} targets met")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
