#!/usr/bin/env python3
"""Counts the records of a log set (.vqf archive, or its .dat data files)
from the data file's byte layout alone, with nothing of the program's.

A data file is its records one after another, all little-endian and
unpadded, then a closing 16-bit 0xDEDE. Every record opens with a 21-byte
header: magic 0x2A, version, u32 length, f64 time, u8 type, u16 device,
u16 node, u16 extra. The body by type:
  0      target image: u16 1, u16 0xEFEF; main image (image block, u16-truncated
         beam count of f64 bearings, 31 ping bytes); zoom image (bool, and when
         set u16, 8 bytes and an image block); u16 end tag
  1, 98, 99  device record: u16 version, u16 length L, u8 kind, L bytes
  2      video frame: u16 format, u32 frame word, u32 count N, N bytes
  3      sonar status: u16 version and 216 bytes
An image block: u16 version, u32 first line, u32 last line, u16 range
compression, u32 first beam, u32 last beam, u16 compression (version > 2),
u32 count n, n bytes.

Prints one line, in the program's replay summary form:
  records N node:kind=N ... images node=N ... statuses node=N ... video device=N ...
and exits with status 1 and a reason when a data file is broken. With
--records first, it prints instead one line per device record, in file
order: its node, its kind and the FNV-1a (64-bit) of its L bytes in hex.
With --cut-short first, a data file whose writer was stopped before it
closed the file (no closing tag, or its bytes ending inside a record) is
counted up to its last whole record and named on standard error as cut
short; any other fault still fails.
"""
import struct
import sys
import zipfile
from collections import Counter

HEADER = struct.Struct("<BBIdBHHH")
FNV_OFFSET = 0xCBF29CE484222325
FNV_PRIME = 0x100000001B3


def fnv1a(data):
    value = FNV_OFFSET
    for byte in data:
        value = ((value ^ byte) * FNV_PRIME) & 0xFFFFFFFFFFFFFFFF
    return value


class Broken(Exception):
    pass


class Cut(Broken):
    """The bytes end inside a record."""


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, count):
        if count < 0:
            raise Broken("negative length at offset %d" % self.at)
        if self.at + count > len(self.data):
            raise Cut("record cut at offset %d" % self.at)
        part = self.data[self.at:self.at + count]
        self.at += count
        return part

    def unpack(self, form):
        size = struct.calcsize(form)
        return struct.unpack(form, self.take(size))


def image_block(r):
    (version,) = r.unpack("<H")
    _first_line, _last_line, _range_compression, first_beam, last_beam = r.unpack("<IIHII")
    if version > 2:
        r.unpack("<H")
    (stored,) = r.unpack("<I")
    r.take(stored)
    return first_beam, last_beam


def count_file(data, counts, records=None, cut_short=None):
    r = Reader(data)
    while len(data) - r.at > 2 or (cut_short is not None and 0 < len(data) - r.at and data[r.at:] != b"\xde\xde"):
        start = r.at
        try:
            name, key, listed = one_record(r)
        except Cut:
            if cut_short is None:
                raise
            cut_short.append("record cut at offset %d" % start)
            return
        counts[name][key] += 1
        if records is not None and listed is not None:
            records.append(listed)
    if data[r.at:] != b"\xde\xde":
        if cut_short is None:
            raise Broken("no closing tag")
        cut_short.append("no closing tag after offset %d" % r.at)


def one_record(r):
    """Reads one record; returns what it counts under, its key, and its listing line or None."""
    magic, _version, _length, _time, kind, device, node, _extra = HEADER.unpack(r.take(HEADER.size))
    if magic != 0x2A:
        raise Broken("no record header at offset %d" % (r.at - HEADER.size))
    if kind == 0:
        if r.unpack("<HH") != (1, 0xEFEF):
            raise Broken("image record header at offset %d" % r.at)
        first_beam, last_beam = image_block(r)
        r.take(((last_beam - first_beam) & 0xFFFF) * 8 + 31)
        (zoom,) = r.unpack("<B")
        if zoom:
            r.take(10)
            image_block(r)
        r.unpack("<H")
        return "images", node, None
    if kind in (1, 98, 99):
        _payload_version, length, payload_kind = r.unpack("<HHB")
        payload = r.take(length)
        return "records", (node, payload_kind), (node, payload_kind, fnv1a(payload))
    if kind == 2:
        _form, _word, length = r.unpack("<HII")
        r.take(length)
        return "video", device, None
    if kind == 3:
        r.take(218)
        return "statuses", node, None
    raise Broken("record type %d at offset %d" % (kind, r.at - HEADER.size))


def summary(counts):
    records = counts["records"]
    words = ["records %d" % sum(records.values())]
    words += ["%d:%d=%d" % (node, kind, n) for (node, kind), n in sorted(records.items())]
    for name in ("images", "statuses", "video"):
        words.append(name)
        words += ["%d=%d" % (node, n) for node, n in sorted(counts[name].items())]
    return " ".join(words)


def main(arguments):
    allow_cut = bool(arguments) and arguments[0] == "--cut-short"
    if allow_cut:
        arguments = arguments[1:]
    listing = bool(arguments) and arguments[0] == "--records"
    paths = arguments[1:] if listing else arguments
    records = [] if listing else None
    counts = {"records": Counter(), "images": Counter(), "statuses": Counter(), "video": Counter()}
    try:
        for path in paths:
            if path.lower().endswith(".vqf"):
                with zipfile.ZipFile(path) as archive:
                    for name in sorted(archive.namelist()):
                        if name.lower().endswith(".dat"):
                            count_file(archive.read(name), counts, records)
            else:
                with open(path, "rb") as data:
                    cut = [] if allow_cut else None
                    count_file(data.read(), counts, records, cut)
                    for reason in cut or []:
                        print("%s: cut short: %s" % (path, reason), file=sys.stderr)
    except (Broken, zipfile.BadZipFile, struct.error) as error:
        print("%s: %s" % (path, error), file=sys.stderr)
        return 1
    if listing:
        for node, kind, digest in records:
            print("%d %d %016x" % (node, kind, digest))
    else:
        print(summary(counts))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
