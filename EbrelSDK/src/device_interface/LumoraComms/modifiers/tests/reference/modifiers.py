#!/usr/bin/env python3
"""Reference values of the beam-former modifiers.

Computes, on its own (python3, standard library only), the focus zones,
the coefficient entries with their delay-step flags, the packed upload
image and zone delays of a small synthetic head, its flash-set images for
two speeds of sound, and spot values of an early 256-beam, 96-channel head.
Writes modifiers.txt beside this script:

    python3 modifiers.py > modifiers.txt
"""

import math
import struct

TWO_PI = 2.0 * math.pi


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def trunc(x):
    return int(math.trunc(x))


def sine_angles(n, aperture_deg, divisor):
    a = -aperture_deg / 2 * math.pi / 180.0
    b = aperture_deg / 2 * math.pi / 180.0
    centre = (a + b) / 2.0
    half = (b - a) / 2.0
    return [centre + math.asin(math.sin(half) * ((2.0 * i + 1.0 - n) / divisor)) for i in range(n)]


def focus_zones(head, m):
    n, p, f, s = head['channels'], head['pitch'], head['carrier'], head['rate']
    e = (n - 1) * p / 2
    c = 1500.0 / s * 0.5
    w = 1500.0 / f
    span = (n - 1) * p
    samples = 2 * trunc(span * span / w / c)
    starts, ranges = [], []
    z = 0
    j = 0
    while j < samples and len(starts) < m:
        r = c * j + c / 2
        g = math.sqrt(r * r + e * e)
        d = math.log(g + e) * r * r / 2 + e * g / 2 - r * e - math.log(r) * r * r / 2
        phase = d * (2.0 / 1500.0) / (2 * e) * TWO_PI * f
        l = math.floor(phase / 0.28 + 0.5)
        if l <= m and l != 0 and l != z:
            starts.append(j)
            ranges.append(r)
            z = l
        j += 1
    if ranges:
        ranges[-1] = 1e9
    return starts, ranges


def distance(head, angles, centre, i, k, x):
    y = (i - centre) * head['pitch']
    t = angles[k]
    X = x * math.cos(t)
    Y = x * math.sin(t) - y
    return math.sqrt(X * X + Y * Y)


def coefficients(head, angles, sos, x):
    """Entries [channel][beam] = [P, Q] without flags."""
    n, beams = head['channels'], head['beams']
    centre = (n - 1) / 2.0
    wl = sos / head['carrier']
    out = []
    for i in range(n):
        row = []
        for k in range(beams):
            d = distance(head, angles, centre, i, k, x)
            phi = (d - x) * TWO_PI / wl
            p = trunc((1.0 * math.sin(phi) - 0.0 * math.cos(phi)) * 16383.0 * 1.0) & 0x7FFF
            q = trunc((0.0 * math.sin(phi) + 1.0 * math.cos(phi)) * 16383.0 * 1.0) & 0x7FFF
            row.append([p, q])
        out.append(row)
    return out


def mark(head, angles, sos, x, entries, upload):
    n, beams = head['channels'], head['beams']
    centre_index = (n - 1) / 2.0
    wl = sos / head['carrier']
    cycles = sos / head['rate'] / wl
    first = [0] * 96
    centre = [0] * 96
    mid = beams // 2
    for i in range(n):
        lower = i < n // 2
        for upward in (True, False):
            h = 0
            ks = range(mid, beams) if upward else range(mid - 1, -1, -1)
            for k in ks:
                t = distance(head, angles, centre_index, i, k, x)
                s = trunc(abs(x - t) / wl / (cycles * 0.5))
                step = s != h and s % 2 == 1
                if upload:
                    positive = angles[k] > 0
                    sign = -1 if positive == lower else 1
                    flag_p = positive == lower
                    delay = trunc((s * 0.5 + 0.5) * sign)
                    if k == mid:
                        centre[i] = delay
                    elif k == mid - 1:
                        first[i] = delay
                    elif step:
                        entries[i][k][1] |= 0x8000
                        if flag_p:
                            entries[i][k][0] |= 0x8000
                elif step:
                    entries[i][k][1] |= 0x8000
                    if (not lower) != upward:
                        entries[i][k][0] |= 0x8000
                h = s
    return first, centre


def pack(head, zones, starts):
    n, beams = head['channels'], head['beams']
    out = bytearray()
    for k in range(n):
        if k < len(zones) - 1:
            nxt = (starts + [0] * 32)[k + 1]
            out += bytes([0, 0, (nxt >> 8) & 0xFF, nxt & 0xFF])
        elif k == len(zones) - 1:
            out += bytes([0, 0, 0xFF, 0xFF])
        else:
            out += bytes(4)
    order = list(range(beams // 2 - 1, -1, -1)) + list(range(beams // 2, beams))
    for entries in zones:
        for k in order:
            for part in (0, 1):
                for q in range(n // 2):
                    a = entries[2 * q + 1][k][part]
                    b = entries[2 * q][k][part]
                    out += bytes([a >> 8, a & 0xFF, b >> 8, b & 0xFF])
    return bytes(out)


def pack_delays(delays):
    out = bytearray()
    for first, centre in delays:
        for table in (first, centre):
            for c in range(32):
                out += bytes([0, table[c + 64] & 0xFF, table[c + 32] & 0xFF, table[c] & 0xFF])
    return bytes(out)


def upload(head, angles, sos, m):
    starts, ranges = focus_zones(head, m)
    zones, delays = [], []
    for z in range(m):
        x = ranges[z] if z < len(ranges) else 0.0
        e = coefficients(head, angles, sos, x)
        delays.append(mark(head, angles, sos, x, e, True))
        zones.append(e)
    return starts, ranges, pack(head, zones, starts), pack_delays(delays), zones


def flash_set(head, angles, sos, m):
    starts, ranges = focus_zones(head, m)
    zones = []
    for z in range(m):
        x = ranges[z] if z < len(ranges) else 0.0
        e = coefficients(head, angles, sos, x)
        mark(head, angles, sos, x, e, False)
        zones.append(e)
    return pack(head, zones, starts)


def main():
    small = {'beams': 16, 'channels': 8, 'pitch': 0.03, 'carrier': 400000.0, 'rate': 200000.0}
    zones = 3
    angles = sine_angles(16, 120.0, 15.0)
    starts, ranges, image, delays, _ = upload(small, angles, 1500.0, zones)
    print('small beams 16 channels 8 pitch %r carrier %r rate %r zones %d' %
          (small['pitch'], small['carrier'], small['rate'], zones))
    print('angles ' + ' '.join(repr(a) for a in angles))
    print('zonestarts ' + ' '.join(str(s) for s in starts))
    print('focus ' + ' '.join(repr(r) for r in ranges))
    print('image ' + image.hex())
    print('delays ' + delays.hex())
    for i, sos in enumerate((1496.0, 1499.2)):
        print('flash %d %r %s' % (i, sos, flash_set(small, angles, sos, zones).hex()))

    # Early head: 44642857.14 Hz clock out, divided by 18, carrier a quarter of it.
    adc = (5.0 / 14.0) * 1.25e8 / 18
    early = {'beams': 256, 'channels': 96, 'pitch': f32(0.0012), 'carrier': adc * 0.25, 'rate': adc / 32}
    angles = sine_angles(256, 130.0, 255.0)
    starts, ranges, image, delays, zone_entries = upload(early, angles, 1500.0, 21)
    print('early zonestarts ' + ' '.join(str(s) for s in starts))
    print('early focus ' + ' '.join(repr(r) for r in ranges))
    for z, i, k in ((0, 0, 0), (0, 47, 127), (0, 48, 128), (5, 10, 200), (12, 95, 255), (20, 30, 64), (20, 70, 3)):
        p, q = zone_entries[z][i][k]
        print('early entry %d %d %d %d %d' % (z, i, k, p, q))
    print('early delays ' + delays[:512].hex())


main()
