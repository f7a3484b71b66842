#!/usr/bin/env python3
"""Compares the signal-processing layer with SciPy: firwin (Hamming,
band-pass, scaled), the Blackman window and fftconvolve, within 1e-9 of
the reference's largest magnitude."""
import subprocess
import sys

import numpy as np
from scipy import signal


def sequence(n, a, b):
    i = np.arange(n, dtype=float)
    return np.sin(a * i) + 0.25 * np.cos(b * i * i * 1e-3)


def main():
    out = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    got = {}
    for line in out.splitlines():
        name, *values = line.split()
        got[name] = np.array([float(v) for v in values])
    a, b = sequence(5000, 0.37, 1.3), sequence(10051, 0.11, 0.7)
    c, d = sequence(52, 0.9, 2.0), sequence(300, 0.2, 0.4)
    expected = {
        "firwin52": signal.firwin(52, [0.2, 0.28], pass_zero=False, window="hamming", scale=True, fs=1.0),
        "firwin31": signal.firwin(31, [0.05, 0.2], pass_zero=False, window="hamming", scale=True, fs=1.0),
        "blackman101": signal.windows.blackman(101, sym=True),
        "conv5000x10051": signal.fftconvolve(a, b, mode="full"),
        "conv52x300": signal.fftconvolve(c, d, mode="full"),
        "kernel5000x10051": signal.fftconvolve(a, b, mode="full"),
    }
    failed = False
    for name, ref in expected.items():
        mine = got.get(name)
        if mine is None or mine.shape != ref.shape:
            print(f"{name}: shape {None if mine is None else mine.shape} != {ref.shape}")
            failed = True
            continue
        error = np.max(np.abs(mine - ref)) / np.max(np.abs(ref))
        print(f"{name}: relative error {error:.3e}")
        if not error <= 1e-9:
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
