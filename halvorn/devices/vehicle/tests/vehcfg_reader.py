#!/usr/bin/env python3
"""Reads a vehicle model configuration file (.VehCfg) from its byte layout
and prints one line per model: name, visible, parent, offset x y z, the
number of triangles and of vertices. Exit 1 when the file does not hold
what its header says."""
import struct
import sys


def main(path):
    data = open(path, 'rb').read()
    if len(data) < 4:
        return 1
    version, count = struct.unpack_from('<hh', data, 0)
    if version == 0 or count < 1:
        return 1
    at = 4
    for _ in range(count):
        name = data[at:at + 64].split(b'\0', 1)[0].decode('latin-1')
        at += 64
        visible, parent = 1, -1
        if version > 1:
            (visible,) = struct.unpack_from('<I', data, at)
            at += 4
        if version > 2:
            (parent,) = struct.unpack_from('<i', data, at)
            at += 4 + 16
        offset = struct.unpack_from('<3f', data, at)
        at += 12 + 12 + 4
        indices, values = struct.unpack_from('<II', data, at)
        at += 8 + 4 * indices + 4 * values
        if at > len(data) or values % 9:
            return 1
        print('%s|%d|%d|%g %g %g|%d|%d' % (name, 1 if visible else 0, parent, offset[0], offset[1], offset[2],
                                          indices // 3, values // 9))
    return 0 if at == len(data) else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
