#!/usr/bin/env python3
"""Writes the seed inputs of nav_socket_stream and nav_ghost_chunks, framed
by the test peer's own functions (node_peer.py), into their corpus folders."""
import hashlib
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests"))
import node_peer as peer  # noqa: E402


def save(folder, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, hashlib.sha1(data).hexdigest()), "wb") as f:
        f.write(data)


def stream_seeds(folder):
    node = peer.frame(b"@", peer.node_record(5, 6, 2, 128, 5, bytes(range(10))))
    control = peer.frame(b"#", peer.fixed_record(1, 20, 5, 0, 9))
    text = peer.frame(b"#", peer.text_record(9, 20, "Priority"))
    lower = b"@001a" + struct.pack("<H", 26) + bytes(24)
    burst = b"@FFFF\xff\xff" + bytes(70000)
    short = peer.frame(b"#", struct.pack("<HBB", 5, 20, 1) + b"\x00")
    for read_size, stream in [(0, node), (1, control + node), (3, node + control), (200, lower + node),
                              (255, burst + node), (7, short + control + text), (50, (node + control) * 40)]:
        save(folder, bytes([read_size]) + stream)


def message(sender, mtype, seq, payload, origin=3):
    body = peer.node_record(sender, 255, mtype, seq, origin, payload)
    return struct.pack("<H", len(body)) + body


def settings(range_, bins, step=0, merge=False, display=True, right=6399):
    block = bytearray(64)
    block[1] = 2 if merge else 0
    block[21:23] = struct.pack("<H", range_)
    block[25:27] = struct.pack("<H", right)
    block[36] = step
    block[39:41] = struct.pack("<H", bins)
    return message(3, 19, 128, bytes([29]) + bytes(block) + bytes(3), origin=1 if display else 0)


def scan(bins, range_, step=1, bearing=100, seq=128):
    payload = bytearray(31 + bins)
    payload[0:2] = struct.pack("<H", 31 + bins)
    payload[2] = 2
    payload[5] = 1
    payload[7:9] = struct.pack("<H", range_)
    payload[26] = step
    payload[27:29] = struct.pack("<H", bearing)
    payload[29:31] = struct.pack("<H", bins)
    payload[31:] = bytes(i & 0xFF for i in range(bins))
    return message(3, 2, seq, bytes(payload))


def ghost_seeds(folder):
    request = message(3, 25, 128, b"")
    save(folder, settings(500, 32) + settings(500, 32, display=False) + scan(64, 500) + request)
    save(folder, settings(100, 50, 6, True) + settings(100, 50, 2, display=False) +
         scan(100, 50, 2) * 3 + request)
    save(folder, message(3, 2, 0, bytes(10)) + message(3, 2, 1, bytes(10)) + message(3, 2, 0x83, bytes(10)))
    save(folder, message(3, 2, 0, bytes(30000)) + message(3, 2, 1, bytes(30000)) + message(3, 2, 0x82, bytes(30000)))
    save(folder, message(3, 2, 0, bytes(10)) + message(3, 2, 255, bytes(4)) + scan(20, 100))


if __name__ == "__main__":
    stream_seeds(os.path.join(here, "socket_stream", "corpus"))
    ghost_seeds(os.path.join(here, "ghost_chunks", "corpus"))
