#!/usr/bin/env python3
"""A small SEG-Y reader written from the SEG-Y revision 1 standard: the 3200-byte
EBCDIC textual header, the 400-byte binary header (big-endian, file bytes
3201-3600) and the traces, each a 240-byte header and samples of the format
the binary header names. Prints what it read as JSON; exits 1 on a malformed
file. With --runs, each trace's samples are given as [value, count] runs."""
import itertools
import json
import struct
import sys

# Sample formats of the binary header (bytes 3225-3226): code -> (bytes, struct letter).
FORMATS = {1: (4, None), 2: (4, 'i'), 3: (2, 'h'), 5: (4, 'f'), 8: (1, 'b')}


def field(block, first_byte, fmt, base):
    """A big-endian value at a 1-based byte number of the standard."""
    offset = first_byte - base
    return struct.unpack_from('>' + fmt, block, offset)[0]


def main(path, runs=False):
    data = open(path, 'rb').read()
    if len(data) < 3600:
        sys.exit('shorter than the textual and binary headers')
    text = data[:3200].decode('cp037')
    lines = [text[i * 80:(i + 1) * 80] for i in range(40)]
    binary = data[3200:3600]
    b = lambda byte, fmt: field(binary, byte, fmt, 3201)
    header = {
        'job': b(3201, 'i'), 'line': b(3205, 'i'), 'reel': b(3209, 'i'),
        'traces_per_ensemble': b(3213, 'h'), 'aux_traces': b(3215, 'h'),
        'sample_interval': b(3217, 'h'), 'original_interval': b(3219, 'h'),
        'samples': b(3221, 'h'), 'original_samples': b(3223, 'h'),
        'format': b(3225, 'h'), 'sorting': b(3229, 'h'), 'measurement': b(3255, 'h'),
        'revision': b(3501, 'H'), 'fixed_length': b(3503, 'h'), 'extended_headers': b(3505, 'h'),
    }
    if header['format'] not in FORMATS or FORMATS[header['format']][1] is None:
        sys.exit('unsupported sample format %d' % header['format'])
    size, letter = FORMATS[header['format']]
    count = header['samples']
    trace_bytes = 240 + size * count
    body = data[3600 + 3200 * header['extended_headers']:]
    if trace_bytes == 0 or len(body) % trace_bytes:
        sys.exit('the traces do not fill the file')
    traces = []
    for start in range(0, len(body), trace_bytes):
        th = body[start:start + 240]
        t = lambda byte, fmt: field(th, byte, fmt, 1)
        scalar = t(71, 'h')
        scale = (1.0 / -scalar) if scalar < 0 else (scalar if scalar > 0 else 1.0)
        traces.append({
            'sequence_in_line': t(1, 'i'), 'sequence_in_file': t(5, 'i'), 'field_record': t(9, 'i'),
            'trace_in_record': t(13, 'i'), 'id_code': t(29, 'h'),
            'coordinate_scalar': scalar, 'units': t(89, 'h'),
            'source_x': t(73, 'i') * scale, 'source_y': t(77, 'i') * scale,
            'group_x': t(81, 'i') * scale, 'group_y': t(85, 'i') * scale,
            'samples': t(115, 'h'), 'interval': t(117, 'h'),
            'year': t(157, 'h'), 'day': t(159, 'h'), 'hour': t(161, 'h'),
            'minute': t(163, 'h'), 'second': t(165, 'h'), 'time_basis': t(167, 'h'),
        })
        samples = struct.unpack_from('>%d%s' % (count, letter), body, start + 240)
        if runs:
            traces[-1]['data_runs'] = [[v, len(list(g))] for v, g in itertools.groupby(samples)]
        else:
            traces[-1]['data'] = list(samples)
    print(json.dumps({'lines': lines, 'binary': header, 'traces': traces}))


if __name__ == '__main__':
    args = [a for a in sys.argv[1:] if a != '--runs']
    main(args[0], runs='--runs' in sys.argv[1:])
