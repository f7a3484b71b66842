#!/usr/bin/env python3
"""Writes damaged copies of STEP files, the same ones on every run:
    damage_step.py OUT_FOLDER COUNT STEP_FILE...
Each copy is one of the given files cut short, with entity references
renumbered to entities that do not exist, with lines taken out, or with
characters replaced by others of the format's own, in turn."""
import os
import random
import re
import sys


def damaged(rng, text, kind):
    if kind == 0:
        return text[:rng.randrange(len(text) // 3, len(text))]
    lines = text.split(b"\n")
    if kind == 1:
        for _ in range(3):
            i = rng.randrange(len(lines))
            lines[i] = re.sub(rb"#(\d+)", lambda m: b"#%d" % (int(m.group(1)) * 7 + 1000), lines[i], count=1)
        return b"\n".join(lines)
    if kind == 2:
        for _ in range(2):
            del lines[rng.randrange(len(lines) // 4, len(lines))]
        return b"\n".join(lines)
    out = bytearray(text)
    for _ in range(8):
        out[rng.randrange(len(out))] = rng.choice(b"0123456789(),#=;'.EX")
    return bytes(out)


def main():
    folder, count, sources = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    texts = [open(path, "rb").read() for path in sorted(sources)]
    rng = random.Random(7)
    os.makedirs(folder, exist_ok=True)
    for n in range(count):
        with open(os.path.join(folder, "damaged%03d.stp" % n), "wb") as f:
            f.write(damaged(rng, rng.choice(texts), n % 4))


if __name__ == "__main__":
    main()
