#!/usr/bin/env python3
"""Writes GPS seed inputs for the NMEA stream fuzz target from nmeasim's sentences.

usage: write-fuzz-seeds.py NMEASIM CORPUS_DIR

Each seed is the stream target's input: a mode byte (0: the NMEA processor,
no configuration blocks) and chunks of one length byte and that many bytes.
Besides the simulator's own epochs (3-D and 2-D, bad checksums), the seeds
hold the damage a line can carry: over-long fields, missing commas,
satellite ids outside 1-98 and lines of 1000 characters.
"""
import hashlib
import os
import subprocess
import sys


def epochs(nmeasim, *options, count=2):
    return subprocess.run([nmeasim, '--print', str(count), *options], check=True,
                          capture_output=True).stdout


def framed(body):
    checksum = 0
    for c in body.encode():
        checksum ^= c
    return ('$%s*%02X\r\n' % (body, checksum)).encode()


def seed(stream, chunk=97):
    out = bytearray([0])
    for at in range(0, len(stream), chunk):
        piece = stream[at:at + chunk]
        out.append(len(piece))
        out += piece
    return bytes(out)


def main():
    nmeasim, corpus = sys.argv[1], sys.argv[2]
    os.makedirs(corpus, exist_ok=True)
    good = epochs(nmeasim)
    lines = [l for l in good.split(b'\r\n') if l]
    streams = [
        good,
        epochs(nmeasim, '--2d'),
        epochs(nmeasim, '--bad-checksums'),
        epochs(nmeasim, '--sentences', 'GSV,GSA', count=3),
        # Over-long fields: the position's digits and the HDOP run on.
        framed('GPGGA,120000.00,' + '5' * 300 + ',N,00205.40000,W,1,08,' + '9' * 200 + ',12.5,M,48.0,M,,'),
        # Missing commas.
        framed('GPRMC120000.00A5709.00000N00205.40000W5.0045.00010626A'),
        framed('GPGGA,120000.00,5709.00000N,00205.40000,W,1,08'),
        # Satellite ids outside 1-98 and elevations beyond the sky.
        framed('GPGSV,1,1,04,00,45,090,40,99,10,180,30,-5,95,400,120,250,-10,-20,99'),
        framed('GPGSA,A,3,00,99,100,-1,,,,,,,,,1.2,0.9,0.8'),
        # A 1000-character line, then a good one.
        b'$GPTXT,' + b'X' * 993 + b'\r\n' + lines[0] + b'\r\n',
    ]
    for stream in streams:
        data = seed(stream)
        name = hashlib.sha1(data).hexdigest()
        with open(os.path.join(corpus, name), 'wb') as f:
            f.write(data)
        print(name)


if __name__ == '__main__':
    main()
