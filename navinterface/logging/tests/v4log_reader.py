#!/usr/bin/env python3
"""Reads a .V4LOG file from its byte layout alone and prints what it holds
one item a line, or exits with status 1 and a reason when the layout is broken.

Header (80 bytes, little-endian): 0-31 "DriftlineV4 Log File V1", 8 blanks
and 0x1A; 32 version (32); 36 snapshot position (80); 40 first record; 44
record count; 48 node records; 52 after the node records; 56 index; 60
after the index; 64 start time, 72 stop time (doubles, days since
1899-12-30). Then the snapshot, the records (each a node message whose
first two bytes are its length), the node records (a setup record and an
info record per node, each with its length in its first two bytes), the
index (one u32 position per record) and a final b'B'.
"""
import struct
import sys


def fail(reason):
    print(reason, file=sys.stderr)
    sys.exit(1)


def main(path):
    data = open(path, "rb").read()
    if len(data) < 81:
        fail("shorter than a header")
    if data[:32] != b"DriftlineV4 Log File V1" + b" " * 8 + b"\x1a":
        fail("signature")
    (version, snap, first, count, nodes, after_nodes, index, after_index) = struct.unpack_from("<8I", data, 32)
    start, stop = struct.unpack_from("<2d", data, 64)
    if version != 32 or snap != 80:
        fail("version or snapshot position")
    if not (80 <= first <= nodes <= after_nodes == index <= after_index == len(data) - 1):
        fail("positions out of order: %r" % ((first, nodes, after_nodes, index, after_index, len(data)),))
    if data[-1:] != b"B":
        fail("no final B")
    # Each record runs from its index position to the next one's (the last to
    # the node records). Its own 16-bit length field agrees with that span,
    # or, for an imaging sonar's message (channel byte 10 of 100 to 103) of
    # 64016 bytes or more, with the span less 65536: that field has wrapped.
    if after_index - index != 4 * count:
        fail("index size")
    positions = list(struct.unpack_from("<%dI" % count, data, index))
    records = []
    at = first
    for i, position in enumerate(positions):
        if position != at:
            fail("index does not point at the records")
        end = positions[i + 1] if i + 1 < count else nodes
        if end - at < 15:
            fail("record at %d cut" % at)
        (length,) = struct.unpack_from("<H", data, at)
        span = end - at
        wrapped = 100 <= data[at + 10] <= 103 and length >= 64016 and span == length + 65536
        if length != span and not wrapped:
            fail("record at %d of length %d in a span of %d" % (at, length, span))
        records.append(data[at:end].hex())
        at = end
    if at != nodes:
        fail("bytes after the last record")
    node_records = []
    at = nodes
    while at < after_nodes:
        (setup_length,) = struct.unpack_from("<H", data, at)
        setup = data[at:at + setup_length]
        at += setup_length
        (info_length,) = struct.unpack_from("<H", data, at)
        info = data[at:at + info_length]
        at += info_length
        if setup_length == 0 or at > after_nodes:
            fail("node records")
        node_records.append({"setup": setup.hex(), "info": info.hex()})
    print("version %d" % version)
    print("snapshot %s" % data[80:first].hex())
    print("count %d" % count)
    for r in records:
        print("record %s" % r)
    for n in node_records:
        print("node %s %s" % (n["setup"], n["info"]))
    print("start %.9f" % start)
    print("stop %.9f" % stop)
    print("size %d" % len(data))


if __name__ == "__main__":
    main(sys.argv[1])
