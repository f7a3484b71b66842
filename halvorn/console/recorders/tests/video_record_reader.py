#!/usr/bin/env python3
"""Reads the camera frames out of a log-set data file (.dat) or an .ecd file,
written from their byte layouts alone.

    video_record_reader.py dat|ecd FILE OUTDIR

Each frame's pixels go to OUTDIR/<n>.raw; standard output is a JSON list
with one object per frame: columns, rows, element size, type, and for a
log set the record's node, device id, time, format word and level word, for
an .ecd file the record's port, device number, time and type text.

A frame's stream is zlib data holding columns, rows, element size and type
(little-endian 32-bit words), then rows x columns x element size bytes.

Log set: records one after another; each starts with the 21-byte header
(magic 0x2A, version, length u32, time f64, type u8, device id u16, node
u16, extra u16); the file closes with the end word 0xDEDE. A video record (type 2) follows it with a format word u16,
a level word u32, a byte count u32 and the bytes. The data file must hold
only video records: other kinds cannot be stepped over without their
layouts, and the reader stops with an error at one.

.ecd: two words 0x0F0F, a text, then records framed by a type word, a tag
word and the end word 0xDEDE. Sensor records (type 1, tag 0xEFEF) hold a kind
byte, then kind, port, source text, device number u16, time f64; a binary
record (kind 19) then a byte count u32 and the bytes. Sonar records are
stepped over by finding the next record frame that opens a binary sensor
record whose source text is "CompressedOpenCvMat" and that closes with the
end word where its byte count says.
"""
import json
import os
import struct
import sys
import zlib


def decode_frame(stream):
    raw = zlib.decompress(stream)
    cols, rows, elem, typ = struct.unpack_from("<IIII", raw, 0)
    pixels = raw[16:]
    if len(pixels) != cols * rows * elem:
        raise ValueError("frame of %d x %d x %d holds %d bytes" % (cols, rows, elem, len(pixels)))
    return {"cols": cols, "rows": rows, "elem": elem, "type": typ}, pixels


def read_dat(data):
    frames = []
    pos = 0
    while pos < len(data):
        if data[pos:] == b"\xde\xde":
            break
        if len(data) - pos < 21:
            raise ValueError("a partial header at %d" % pos)
        magic, version, length, time, typ, device, node, extra = struct.unpack_from("<BBIdBHHH", data, pos)
        if magic != 0x2A:
            raise ValueError("no record header at %d" % pos)
        pos += 21
        if typ != 2:
            raise ValueError("a record of type %d at %d" % (typ, pos - 21))
        fmt, level, count = struct.unpack_from("<HII", data, pos)
        pos += 10
        stream = data[pos:pos + count]
        if len(stream) != count:
            raise ValueError("a video record cut short at %d" % pos)
        pos += count
        info, pixels = decode_frame(stream)
        info.update({"node": node, "device": device, "time": time, "format_word": fmt,
                     "level_word": struct.unpack("<i", struct.pack("<I", level))[0]})
        frames.append((info, pixels))
    return frames


def read_text(data, pos):
    if data[pos:pos + 3] != b"\xff\xfe\xff":
        return None, pos
    pos += 3
    n = data[pos]
    pos += 1
    if n == 0xFF:
        (n,) = struct.unpack_from("<H", data, pos)
        pos += 2
    text = data[pos:pos + 2 * n].decode("utf-16-le")
    return text, pos + 2 * n


def read_ecd(data):
    if struct.unpack_from("<HH", data, 0) != (0x0F0F, 0x0F0F):
        raise ValueError("not an .ecd file")
    _, pos = read_text(data, 4)
    frames = []
    marker = b"\x01\x00\xef\xef\x13\x13"
    while True:
        pos = data.find(marker, pos)
        if pos < 0:
            return frames
        at = pos + len(marker)
        port = data[at]
        text, after = read_text(data, at + 1)
        if text != "CompressedOpenCvMat":
            pos += 1
            continue
        number, time, count = struct.unpack_from("<HdI", data, after)
        start = after + 14
        end = start + count
        if data[end:end + 2] != b"\xde\xde":
            pos += 1
            continue
        info, pixels = decode_frame(data[start:end])
        info.update({"port": port, "device_number": number, "time": time, "source": text})
        frames.append((info, pixels))
        pos = end + 2


def main():
    kind, path, outdir = sys.argv[1:4]
    with open(path, "rb") as f:
        data = f.read()
    frames = read_dat(data) if kind == "dat" else read_ecd(data)
    os.makedirs(outdir, exist_ok=True)
    for n, (_, pixels) in enumerate(frames):
        with open(os.path.join(outdir, "%d.raw" % n), "wb") as f:
            f.write(pixels)
    json.dump([info for info, _ in frames], sys.stdout)


if __name__ == "__main__":
    main()
