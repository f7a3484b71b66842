#!/usr/bin/env python3
"""A small reader of ".vlm" model files written from their byte layout: five
little-endian int32 header words (format 0, index count N, index offset 20,
vertex value count M, vertex offset 20 + 4N), N uint32 indices, M float32
values, 9 per vertex (position, normal, colour). The file is exactly
20 + 4N + 4M bytes. Prints what it read as JSON; exits 1 on a malformed file."""
import json
import struct
import sys


def main(path):
    data = open(path, 'rb').read()
    if len(data) < 20:
        sys.exit('shorter than the header')
    header = list(struct.unpack_from('<5i', data, 0))
    fmt, n, index_offset, m, vertex_offset = header
    if fmt != 0:
        sys.exit('format word %d' % fmt)
    if n < 0 or m < 0 or len(data) != 20 + 4 * n + 4 * m:
        sys.exit('size %d does not match the counts %d and %d' % (len(data), n, m))
    if index_offset != 20 or vertex_offset != 20 + 4 * n:
        sys.exit('offsets %d and %d' % (index_offset, vertex_offset))
    if n % 3 or m % 9:
        sys.exit('partial triangle or vertex')
    indices = list(struct.unpack_from('<%dI' % n, data, 20))
    values = struct.unpack_from('<%df' % m, data, 20 + 4 * n)
    vertices = [list(values[i:i + 9]) for i in range(0, m, 9)]
    if any(i >= len(vertices) for i in indices):
        sys.exit('an index beyond the vertices')
    json.dump({'size': len(data), 'header': header, 'indices': indices, 'vertices': vertices}, sys.stdout)


if __name__ == '__main__':
    main(sys.argv[1])
