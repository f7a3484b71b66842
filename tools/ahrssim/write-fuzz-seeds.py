#!/usr/bin/env python3
"""Writes compass seed inputs for the NMEA stream fuzz target from ahrssim's sentences.

usage: write-fuzz-seeds.py AHRSSIM-RUN CORPUS_DIR

Each seed is the stream target's input: a mode byte (4: the compass
processor, no configuration blocks) and chunks of one length byte and that
many bytes. Besides the simulator's own heading sentences (good and with bad
checksums), the seeds hold the damage a line can carry: headings out of range
or not numbers, missing fields and lines of 1000 characters. The AHRS's own
status and information sentences, its raw samples and the other makers'
forms (the binary MTData2 message among them, with its Euler angles or its
quaternion) come in the same way, good and damaged.
"""
import hashlib
import math
import os
import struct
import subprocess
import sys

COMPASS_MODE = 4


def sentences(ahrssim, *options, rounds=3):
    return subprocess.run([ahrssim, '--print', str(rounds), *options], check=True,
                          capture_output=True).stdout


def framed(body):
    checksum = 0
    for c in body.encode():
        checksum ^= c
    return ('$%s*%02X\r\n' % (body, checksum)).encode()


def mtdata2(items, checksum_error=0):
    message = bytes([0xFA, 0xFF, 0x36, len(items)]) + bytes(items)
    return message + bytes([(0x100 - sum(message[1:]) % 256 + checksum_error) % 256])


def mt_item(item_id, values, size=None):
    data = b''.join(struct.pack('>f', v) for v in values)
    return list(struct.pack('>HB', item_id, len(data) if size is None else size) + data)


def seed(stream, chunk=61):
    out = bytearray([COMPASS_MODE])
    for at in range(0, len(stream), chunk):
        piece = stream[at:at + chunk]
        out.append(len(piece))
        out += piece
    return bytes(out)


def main():
    ahrssim, corpus = sys.argv[1], sys.argv[2]
    os.makedirs(corpus, exist_ok=True)
    good = sentences(ahrssim)
    first = good.split(b'\r\n')[0]
    streams = [
        good,
        sentences(ahrssim, '--bad-checksums', rounds=4),
        # Headings beyond a turn, negative, not numbers, overlong.
        framed('HCHDG,720.5,3.0,E,2.0,W') + framed('HEHDT,-10.0,T') + framed('HCHDM,abc,M') +
        framed('HCHDG,' + '9' * 300 + ',,,,'),
        # Missing fields and commas.
        framed('HCHDG') + framed('HEHDT271.5T') + framed('HCHDG,10.0,,E'),
        # A 1000-character line, then a good one.
        b'$HCHDG,' + b'7' * 993 + b'\r\n' + first + b'\r\n',
        # The AHRS's information and status sentences, each answer among them.
        subprocess.run([ahrssim, '--print-ahrs'], check=True, capture_output=True).stdout,
        # Status words too long or not hex, values out of range, a turn cut short, an information line short.
        framed('PHVAS,123456789,1,2,3') + framed('PHVAS,12G4,1,2,3') + framed('PHVAS,1,361,0,0') +
        framed('PHVAS,80,0,0,0,1.5,0,0,0') + framed('PHVAS,80,0,0,0,1,0') + framed('PHVAI,W,S,F') +
        framed('PHVAS,,,,'),
        # A bad checksum and a 1000-character information line.
        framed('PHVAS,800007,10,0,0')[:-4] + b'00\r\n' + b'$PHVAI,' + b'N' * 993 + b'\r\n',
        # Each maker's form and a raw sample.
        subprocess.run([ahrssim, '--print-forms'], check=True, capture_output=True).stdout,
        # Damaged forms: repeated and unknown tags, numbers out of range, a TSS1 line a character short,
        # a raw sample short and out of range, a 1000-character tagged line.
        framed('C1.0P2.0P3.0R0') + framed('C360.5') + b'H123.4P1.0\r\n' + b'P0R180.5\r\n' + b'AH4.5.0\r\n' +
        b':00FFE2 -0012X 0150 -0075\r\n:00FFE2 -0012H 0150 -007\r\n' + framed('PSXN,23,1.5,,181.2,0') +
        framed('PHVAR,1,2,3') + framed('PHVAR,1e9,0,0,0,0,0,0,0,0') + b'H' + b'1' * 999 + b'\r\n',
        # The further forms damaged: fields short or too many, sense letters unknown, angles signed or out
        # of range, a heave beyond reach, an overlong field, an HCC line without its heading, and MTData2
        # messages with a wrong checksum, an item running past the data, double precision angles, a
        # header broken after its first bytes and one cut short before a text line.
        framed('POSII,181.5,-2.25') + framed('POSII,181.5,-2.25,') + framed('PHTRO,2.5,X,1.2,T') +
        framed('PHTRO,-2.5,M,1.2,T') + framed('PHTRH,0.7,P,4.0,T,150') + framed('PSMCS,,,0.1') +
        framed('PSMCD,1.5,-0.5,0.1,400') + framed('HCC,') + framed('HCC,93.5,M') + framed('GPRND,45,1') +
        framed('PRDID,' + '1' * 65 + ',0,0') + framed('PRDID,-1.2,0.8,300.1,0') +
        mtdata2([0x20, 0x34, 12] + [0] * 12, checksum_error=1) + mtdata2([0x20, 0x34, 12, 0, 0, 0]) +
        mtdata2([0x20, 0x33, 12] + [0] * 12) + bytes([0xFA, 0xFF, 0x37, 0x22]) + b'H10.0\r\n' +
        bytes([0xFA, 0xFF, 0x36, 0x22, 0x10]) + b'H20.0\r\n' + bytes([0xFA, 0xFF, 0x36, 0xFF]) + b'H30.0\r\n',
        # MTData2 quaternions: good in both axes and beside Euler angles; of a wrong size, not of unit length,
        # not a number, of double precision, running past the data, and a cut item header after a good one.
        mtdata2(mt_item(0x2014, [math.cos(0.4), 0.0, 0.0, math.sin(0.4)])) +
        mtdata2(mt_item(0x2010, [0.9238795, 0.3826834, 0.0, 0.0]) + mt_item(0x2030, [1.0, 2.0, 30.0])) +
        mtdata2(mt_item(0x2014, [1.0, 0.0, 0.0], size=12)) + mtdata2(mt_item(0x2014, [0.5, 0.0, 0.0, 0.0])) +
        mtdata2(mt_item(0x2014, [float('nan'), 0.0, 0.0, 1.0])) + mtdata2(mt_item(0x2013, [1.0, 0.0, 0.0, 0.0])) +
        mtdata2([0x20, 0x14, 16, 0x3F, 0x80]) + mtdata2(mt_item(0x2014, [0.0, 0.0, 0.0, 1.0]) + [0x20, 0x30]) +
        b'H40.0\r\n',
    ]
    for stream in streams:
        data = seed(stream)
        name = hashlib.sha1(data).hexdigest()
        with open(os.path.join(corpus, name), 'wb') as f:
            f.write(data)
        print(name)


if __name__ == '__main__':
    main()
