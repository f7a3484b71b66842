#!/usr/bin/env python3
"""Writes the seed inputs of nav_wave_file: files of Python's wave module and
a few hand-made ones (odd chunk sizes, a chunk past the end, not RIFF)."""
import hashlib
import io
import os
import struct
import wave

here = os.path.dirname(os.path.abspath(__file__))
folder = os.path.join(here, "wave_file", "corpus")


def save(data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, hashlib.sha1(data).hexdigest()), "wb") as f:
        f.write(data)


def python_wave(channels, width, rate, frames):
    out = io.BytesIO()
    w = wave.open(out, "wb")
    w.setnchannels(channels)
    w.setsampwidth(width)
    w.setframerate(rate)
    w.writeframes(frames)
    w.close()
    return out.getvalue()


save(python_wave(1, 2, 8000, bytes(range(64))))
save(python_wave(2, 1, 44100, bytes(range(33))))
save(python_wave(1, 3, 96000, b""))
body = b"WAVE" + b"fmt " + struct.pack("<I", 2) + b"ab" + b"odd " + struct.pack("<I", 3) + b"xyz" + b"data" + struct.pack("<I", 1) + b"Q"
save(b"RIFF" + struct.pack("<I", len(body)) + body)
body = b"WAVE" + b"data" + struct.pack("<I", 0xFFFFFFF0) + b"tiny"
save(b"RIFF" + struct.pack("<I", len(body)) + body)
save(b"RIFX" + struct.pack("<I", 4) + b"WAVE")
