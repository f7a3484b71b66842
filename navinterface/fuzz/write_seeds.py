#!/usr/bin/env python3
"""Writes the seed inputs of the navigation fuzz targets from the packet and
record layouts: a hub session as the simulator plays it (alive, version,
configuration, NMEA generic data, attitude sample, a small raw recording in
chunks), the example sentences, and raw-data series with a gap, an oversized
total and an oversized sample count. Run from this folder."""
import hashlib
import math
import os
import struct


def hub_packet(source, msg_type, data, sequence=0x80):
    length = 8 + len(data)
    return struct.pack("<HBBBBBB", length, source, 255, (length - 5) if length - 5 <= 253 else 0, msg_type, sequence,
                       source) + data


def recording(samples=600, unit=1):
    block = bytearray(113 + 8 * samples)
    struct.pack_into("<I", block, 0, len(block))
    struct.pack_into("<I", block, 31, 100000)
    struct.pack_into("<H", block, 45, unit)
    block[61] = unit
    block[63] = unit
    block[64] = 0x80
    struct.pack_into("<I", block, 99, 9000)
    struct.pack_into("<I", block, 103, samples)
    for ch in range(4):
        for i in range(samples):
            t = (i - 100) / 100000.0 + ch * 2e-6
            v = 9000 * math.cos(2 * math.pi * 28000 * t - math.pi * 160000 * t * t) if 0 <= t < 0.005 else 0
            struct.pack_into("<h", block, 113 + 2 * (ch * samples + i), int(v))
    return bytes(block)


def chunks(block, size=4096):
    out = []
    count = (len(block) + size - 1) // size
    for c in range(count):
        seq = (c & 0x7F) | (0x80 if c + 1 == count else 0)
        out.append((seq, block[c * size:(c + 1) * size]))
    return out


def save(folder, data, name=None):
    os.makedirs(folder, exist_ok=True)
    name = name or hashlib.sha1(data).hexdigest()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def library_packet(destination, msg_type, data, length_adjust=0):
    """A packet from the library (node 255) as the host hands it back in."""
    length = 8 + len(data)
    count = (length - 5) if length - 5 <= 253 else 0
    return struct.pack("<HBBBBBB", length + length_adjust, 255, destination, count, msg_type, 0x80,
                       destination) + data


def write_regressions():
    """Inputs that once went wrong, kept beside the target's reproducers."""
    folder = "host_packets/reproducers"
    # A packet handed in from the callback of another packet's delivery: the
    # longer nested packet replaced the buffer the outer callback was reading.
    save(folder, host_record(0x80, library_packet(90, 23, bytes(600))) + host_record(0, library_packet(90, 23, bytes(3))),
         "nested-packet-delivery")
    # Input the library ignores is answered with 1, not refused.
    ignored = [
        host_record(0, library_packet(90, 23, bytes(3))[:5]),
        host_record(0x40, library_packet(90, 23, bytes(3))),
        host_record(0, hub_packet(90, 23, bytes(3))[:2] + bytes([90, 75]) + hub_packet(90, 23, bytes(3))[4:]),
        host_record(0, library_packet(90, 23, bytes(3), length_adjust=1)),
        host_record(1, struct.pack("<i", 0) + bytes(12)),
        host_record(1, struct.pack("<i", -5) + bytes(12)),
        host_record(1, struct.pack("<i", 5000) + bytes(96)),
    ]
    save(folder, b"".join(ignored), "ignored-input-results")


def host_record(kind, payload):
    return bytes([kind]) + struct.pack("<H", len(payload)) + payload


def main():
    nmea = b"$GPGGA,120000.00,5000.0000,N,00100.0000,W,1,08,0.9,10.0,M,47.0,M,,*47"
    alive = bytearray(8)
    session = [
        hub_packet(90, 4, bytes(alive)), hub_packet(90, 4, bytes(alive)),
        hub_packet(90, 1, bytes([6]) + bytes(10)), hub_packet(90, 57, bytes(14)),
        hub_packet(90, 6, bytes(250)), hub_packet(75, 6, bytes(46) + bytes([22]) + bytes(203)),
        hub_packet(90, 4, bytes(7) + bytes([0xC0])), hub_packet(90, 4, bytes(7) + bytes([0x80])),
        hub_packet(90, 36, struct.pack("<HH", len(nmea), 5) + nmea),
        hub_packet(75, 81, bytes([1]) + bytes(28)),
    ]
    block = recording()
    raw = [hub_packet(90, 77, data, seq) for seq, data in chunks(block, 1024)]
    save("host_packets/corpus", b"".join(host_record(0, p) for p in session))
    save("host_packets/corpus", b"".join(host_record(0, p) for p in session + raw))
    save("host_packets/corpus", host_record(1, block))
    oversized = bytearray(block[:200])
    struct.pack_into("<I", oversized, 0, 5000)
    save("host_packets/corpus", host_record(1, bytes(oversized)))

    def series(parts):
        return b"".join(bytes([seq]) + struct.pack("<H", len(d)) + d for seq, d in parts)

    parts = chunks(block, 1024)
    save("raw_recording/corpus", series(parts))
    save("raw_recording/corpus", series(parts[:2] + parts[3:]) + series(parts))
    big = bytearray(block)
    struct.pack_into("<I", big, 0, 0x7FFFFFFF)
    save("raw_recording/corpus", series(chunks(bytes(big), 1024)))
    many = bytearray(block)
    struct.pack_into("<I", many, 103, 60000)
    save("raw_recording/corpus", series(chunks(bytes(many), 1024)))

    sentences = [
        (0, b"$GPGLL,4916.45,N,12311.12,W,225444,A"),
        (0, b"$GPRMC,123519.50,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
        (0, b"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
        (0, b"$GPZDA,201530.00,04,07,2025,00,00"),
        (0, b"$PASHR,123519,10.0,T,1.0,2.0,0.1,0.1,0.1,0.2,1"),
        (1, b"$HCHDG,101.1,,,7.1,W*3C\r\n"),
        (1, b"H1234P-56R78\r\n"),
        (1, b"$C328.4P-2.3R1.0T22.5*3F\r\n"),
        (1, b":00FF00 -0012  0150 -0234\r\n"),
        (1, bytes([0xFA, 0xFF, 0x36, 15, 0x20, 0x30, 12]) + struct.pack(">fff", 1.5, 2.5, -10.0) + b"\x00"),
        (1, bytes([0xFA, 0xFF, 0x36, 19, 0x20, 0x10, 16]) + struct.pack(">ffff", 1, 0, 0, 0) + b"\x00"),
        (2, b"$SDDBT,40.2,f,12.3,M,6.7,F\r\n"),
        (2, b"$SDDBS,,,10.0,F\r\n"),
        (2, b"12.5M\r\n"),
        (2, b"*0012.5BAR\r\n"),
        (3, struct.pack("<H", 7) + b"12.5M\r\n"),
    ]
    for choice, text in sentences:
        save("sentences/corpus", bytes([choice]) + text)
    sonar = bytearray(46 + 300)
    struct.pack_into("<H", sonar, 0, len(sonar))
    sonar[12] = 2
    struct.pack_into("<H", sonar, 15, 331)
    sonar[17] = 2
    sonar[20] = 1
    struct.pack_into("<H", sonar, 22, 0x4064)
    struct.pack_into("<H", sonar, 44, 300)
    save("sentences/corpus", bytes([4]) + bytes(sonar))


if __name__ == "__main__":
    main()
    write_regressions()
