#!/usr/bin/env python3
"""Writes the seed streams of video_fuzz_frame_decode into corpus/: frames in
the stored form (columns, rows, element size, type, pixels, zlib), one of the
older form with a 64-bit element size, and truncated and inflated streams."""
import os
import struct
import zlib

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)


def frame(cols, rows, elem, typ, wide=False):
    pixels = bytes((i * 7 + (i // cols) * 3) & 0xFF for i in range(cols * rows * elem))
    if wide:
        fields = struct.pack("<IIQI", cols, rows, elem, typ) + b"\0" * 4
    else:
        fields = struct.pack("<IIII", cols, rows, elem, typ)
    return fields + pixels


seeds = {
    "bgr_8x6": zlib.compress(frame(8, 6, 3, 16)),
    "gray_5x4": zlib.compress(frame(5, 4, 1, 0)),
    "bgra_4x4_level9": zlib.compress(frame(4, 4, 4, 24), 9),
    "wide_fields_3x2": zlib.compress(frame(3, 2, 3, 16, wide=True)),
    "truncated": zlib.compress(frame(16, 8, 3, 16))[:40],
    "short_pixels": zlib.compress(frame(8, 6, 3, 16)[:-5]),
    "extra_pixels": zlib.compress(frame(8, 6, 3, 16) + b"\1" * 9),
    "inflated_dimensions": zlib.compress(struct.pack("<IIII", 40000, 40000, 3, 16) + b"\0" * 64),
    "wrong_element_size": zlib.compress(frame(4, 4, 2, 16)),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
