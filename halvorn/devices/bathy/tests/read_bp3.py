#!/usr/bin/env python3
"""An independent reader of a .bp3 sound-velocity profile file, written from
its text layout: a header "BP3", three tabs and the row count; a line of
column titles; then one line per row whose first eight fields are
left-justified to 20 characters, with 6 decimals for the densities and the
pressure and 3 for the others. Prints the row count and the last row's depth;
exits non-zero naming the first rule a file breaks."""
import re
import sys

TITLES = ["# Psi Idx", "Local Density", "Mean Density", "Temperature (deg.C)", "Pressure(psi)",
          "Salinity(ppt) ", "Local VOS(m/s)", "Mean VOS (m/s)"]
DECIMALS = [None, 6, 6, 3, 6, 3, 3, 3, 3]


def fail(message):
    print(message)
    sys.exit(1)


def main(path):
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    header = re.fullmatch(r"BP3\t\t\t(\d+)", lines[0].rstrip("\r"))
    if not header:
        fail("bad header %r" % lines[0])
    count = int(header.group(1))
    titles = lines[1].rstrip("\r")
    for i, title in enumerate(TITLES):
        if titles[20 * i:20 * i + 20] != title.ljust(20):
            fail("bad title %d: %r" % (i + 1, titles[20 * i:20 * i + 20]))
    if titles[160:] != "Depth(m @ 1000mBar StdG)":
        fail("bad last title %r" % titles[160:])
    rows = lines[2:]
    if len(rows) != count:
        fail("%d data lines for a count of %d" % (len(rows), count))
    depth = None
    for n, line in enumerate(rows):
        line = line.rstrip("\r")
        fields = [line[20 * i:20 * i + 20] for i in range(8)] + [line[160:]]
        for i, text in enumerate(fields[:8]):
            if len(text) != 20 or text != text.rstrip().ljust(20):
                fail("row %d field %d is not 20 characters left-justified" % (n, i + 1))
        values = [t.strip() for t in fields]
        if int(values[0]) != n:
            fail("row %d has index %s" % (n, values[0]))
        for i in range(1, 9):
            if not re.fullmatch(r"-?\d+\.\d{%d}" % DECIMALS[i], values[i]):
                fail("row %d field %d %r has not %d decimals" % (n, i + 1, values[i], DECIMALS[i]))
        if float(values[1]) == 0.0:
            fail("row %d has no density" % n)
        depth = float(values[8])
    print("rows %d depth %.3f" % (count, depth if depth is not None else 0.0))


if __name__ == "__main__":
    main(sys.argv[1])
