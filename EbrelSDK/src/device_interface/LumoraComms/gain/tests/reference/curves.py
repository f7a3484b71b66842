#!/usr/bin/env python3
"""Reference values of the three gain curves of a current head.

Evaluates the curve formulas on their own (python3, standard library only)
for a few head configurations and writes T (time-varied stage), A (amplifier
stage) and D (digital stage) at selected samples to curves.txt beside this
script. Run it again after changing a configuration:

    python3 curves.py > curves.txt
"""

import math

# name, carrier Hz, clock mode, high resolution, percent, end range lines,
# speed of sound x 10, boost b1 b2 b3, clamp
CONFIGS = [
    ("720k-clock1-p0-short", 720000.0, 1, 0, 0.0, 2000, 15000, 6.0, 12.0, 30.0, 95.0),
    ("1200k-clock2-hires-p50", 1200000.0, 2, 1, 50.0, 3000, 15000, 6.0, 12.0, 30.0, 95.0),
    ("723k-clock2-p100-long", 723379.63, 2, 0, 100.0, 4000, 14800, 6.0, 12.0, 30.0, 89.0),
    ("435k-clock1-p50-lowclamp", 435000.0, 1, 0, 50.0, 1200, 15300, 15.0, 21.0, 39.0, 80.0),
]

SPREADING = 20.0
SOURCE = 20.0 * math.log10(280.0) + 153.4
RECEIVE = -200.8
OFFSET = 5.0
NEAR = 0.2
FAR = 150.0


def absorption(carrier):
    table = [(720000.0, 223.0), (435000.0, 110.0), (1200000.0, 550.0)]
    best_distance, best = abs(carrier - 720000.0), 223.0
    for freq, value in table[1:]:
        if abs(carrier - freq) < best_distance:
            best_distance, best = abs(carrier - freq), value
    return best


def curves(carrier, clock, hires, percent, end_range, sos10, b1, b2, b3, clamp):
    c = (sos10 / 10.0) / carrier * 32.0 * 0.25 * 0.5
    alpha = absorption(carrier)
    i0 = math.ceil(NEAR / c)
    n = math.ceil(FAR / c)
    c720 = (sos10 / 10.0) / 723379.6296296297 * 4.0
    o = end_range // 2 if hires else end_range
    boost = b2
    if c720 / c * 2048.0 > o:
        boost = b3 - c / c720 * o / 2048.0 * (b3 - b2)
    t = (boost - b1) * percent / 100.0 + b1
    k = 2.0 if clock == 2 else 1.25
    base = 2.0 if clock == 2 else 0.0

    def at(j):
        r = j * c
        loss = r * alpha / 1000.0 + math.log10(r) * SPREADING
        q = 2.0 * loss + OFFSET - (SOURCE + RECEIVE)
        if clamp < q + t:
            q = clamp - t
        u = 20.0 * math.log10(k) - (SOURCE - 2.0 * loss) - RECEIVE + OFFSET
        total = (u if q > u else q + t) - 17.3
        if total > base + 47.7:
            tvg, amp = 47.7, max(base, min(15.299, total - 47.7))
        elif total > base + 1.0:
            tvg, amp = max(1.0, total - base), base
        else:
            tvg, amp = 1.0, min(base, max(-4.6, total - 1.0))
        dig = max(-40.0, q + t - (tvg + 17.3 + amp))
        return tvg, amp, dig

    return c, alpha, i0, n, lambda j: at(max(j, i0))


def selected_samples(i0, n):
    picks = {0, max(i0 - 1, 0), i0, i0 + 1, i0 + 2, n - 2, n - 1}
    j = float(i0)
    while j < n:
        picks.add(int(j))
        j *= 1.12
    for step in range(1, 16):
        picks.add(n * step // 16)
    return sorted(p for p in picks if 0 <= p < n)


def main():
    print("# config name carrier clockMode highRes percent endRange sosX10 b1 b2 b3 clamp")
    print("# summary resolution absorption firstSample sampleCount")
    print("# sample j T A D")
    for cfg in CONFIGS:
        name, carrier, clock, hires, percent, end_range, sos10, b1, b2, b3, clamp = cfg
        c, alpha, i0, n, at = curves(carrier, clock, hires, percent, end_range, sos10, b1, b2, b3, clamp)
        print("config %s %r %d %d %r %d %d %r %r %r %r" % cfg)
        print("summary %.17g %r %d %d" % (c, alpha, i0, n))
        for j in selected_samples(i0, n):
            tvg, amp, dig = at(j)
            print("sample %d %.17g %.17g %.17g" % (j, tvg, amp, dig))
        print("end")


if __name__ == "__main__":
    main()
