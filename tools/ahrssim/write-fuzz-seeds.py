#!/usr/bin/env python3
"""Writes compass seed inputs for the NMEA stream fuzz target from ahrssim's sentences.

usage: write-fuzz-seeds.py AHRSSIM-RUN CORPUS_DIR

Each seed is the stream target's input: a mode byte (4: the compass
processor, no configuration blocks) and chunks of one length byte and that
many bytes. Besides the simulator's own heading sentences (good and with bad
checksums), the seeds hold the damage a line can carry: headings out of range
or not numbers, missing fields and lines of 1000 characters. The AHRS's own
status and information sentences, its raw samples and the other makers'
forms come in the same way, good and damaged.
"""
import hashlib
import os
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
    ]
    for stream in streams:
        data = seed(stream)
        name = hashlib.sha1(data).hexdigest()
        with open(os.path.join(corpus, name), 'wb') as f:
            f.write(data)
        print(name)


if __name__ == '__main__':
    main()
