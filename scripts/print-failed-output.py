#!/usr/bin/env python3
"""Prints the end of each failed test's output from CTest's LastTest.log.

CI keeps only the tail of a run's output, where the failures' own messages
are long gone; this repeats them there. Arguments: LastTest.log,
LastTestsFailed.log, and optionally how many lines of each to keep."""
import sys


def outputs(log_path):
    """Yields (test name, output lines) for every test in the log."""
    name, lines, inside = None, [], False
    with open(log_path, errors="replace") as log:
        for raw in log:
            line = raw.rstrip("\n")
            if " Testing: " in line and not inside:
                name, lines = line.split(" Testing: ", 1)[1].strip(), []
            elif line.startswith("Output:") and name is not None:
                inside = True
                lines = []
            elif line == "<end of output>" and inside:
                inside = False
                yield name, lines
                name = None
            elif inside and not line.startswith("-" * 58):
                lines.append(line)


def main():
    log_path, failed_path = sys.argv[1], sys.argv[2]
    keep = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    with open(failed_path) as failed:
        wanted = {entry.strip().split(":", 1)[1] for entry in failed if ":" in entry}
    for name, lines in outputs(log_path):
        if name in wanted:
            print(f"--- {name}: the last {min(keep, len(lines))} of {len(lines)} lines")
            for line in lines[-keep:]:
                print("  " + line[:400])


if __name__ == "__main__":
    main()
