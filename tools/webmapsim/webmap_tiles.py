#!/usr/bin/env python3
"""A stand-in static-map service on 127.0.0.1 for the web-map tests.

/maps/api/staticmap answers by the key:
  good      a 512 x 576 PNG of the asked 2 x 2 block: each 256 x 256 quadrant
            is filled with the colour of its tile, (97 x mod 256,
            89 y mod 256, 64 + 8 z mod 256), and shows "x/y/z" in black; the 32-pixel bands above
            and below are grey
  status-N  HTTP status N with a text body
  notimage  status 200 with a text body
  hang      headers, then a body that never ends
  huge      status 200 with a body of 64 MiB
/count answers the number of static-map requests served so far.
Prints the port it listens on, then serves until killed."""
import http.server
import math
import struct
import threading
import time
import urllib.parse
import zlib

FONT = {  # 3 x 5 glyphs, rows top first
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "001", "001", "001"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
    "/": ["001", "001", "010", "100", "100"],
}
served = 0
served_lock = threading.Lock()


# The C++ tests compute the same colour in
# halvorn/devices/chart/webmap/testsupport/StandInTiles.h; the two change together.
def tile_colour(x, y, z):
    return ((97 * x) % 256, (89 * y) % 256, (64 + 8 * z) % 256)


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def block_png(x0, y0, z):
    width, height, top = 512, 576, 32
    rows = [bytearray(b"\x80\x80\x80" * width) for _ in range(height)]
    for qx in range(2):
        for qy in range(2):
            colour = bytes(tile_colour(x0 + qx, y0 + qy, z))
            line = colour * 256
            for r in range(256):
                row = rows[top + 256 * qy + r]
                row[3 * 256 * qx:3 * 256 * (qx + 1)] = line
            # The tile's own numbers, 4 pixels a dot, from (16, 16) of the quadrant.
            text = "%d/%d/%d" % (x0 + qx, y0 + qy, z)
            for i, ch in enumerate(text):
                for gy, bits in enumerate(FONT[ch]):
                    for gx, bit in enumerate(bits):
                        if bit != "1":
                            continue
                        for dy in range(4):
                            row = rows[top + 256 * qy + 16 + gy * 4 + dy]
                            px = 256 * qx + 16 + i * 16 + gx * 4
                            if px + 4 <= 256 * (qx + 1):   # long numbers are cut at the tile's edge
                                row[3 * px:3 * (px + 4)] = b"\x00" * 12
    return png(width, height, rows)


def block_of(query):
    lat, lon = (float(v) for v in query["center"][0].split(","))
    z = int(query["zoom"][0])
    n = 2 ** z
    cx = (lon + 180.0) / 360.0 * n
    cy = (1.0 - math.asinh(math.tan(math.radians(lat))) / math.pi) / 2.0 * n
    return int(round(cx)) - 1, int(round(cy)) - 1, z


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def answer(self, status, body, kind):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        global served
        url = urllib.parse.urlparse(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/count":
            with served_lock:
                self.answer(200, str(served).encode(), "text/plain")
            return
        if url.path != "/maps/api/staticmap":
            self.answer(404, b"no such path", "text/plain")
            return
        with served_lock:
            served += 1
        key = query.get("key", [""])[0]
        if key == "good":
            self.answer(200, block_png(*block_of(query)), "image/png")
        elif key.startswith("status-"):
            self.answer(int(key[7:]), b"refused with " + key[7:].encode(), "text/plain")
        elif key == "notimage":
            self.answer(200, b"this is no picture", "text/plain")
        elif key == "hang":
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"\x89PNG")
            self.wfile.flush()
            while True:
                time.sleep(1)
        elif key == "huge":
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.send_header("Content-Length", str(64 * 1024 * 1024))
            self.end_headers()
            try:
                for _ in range(1024):
                    self.wfile.write(b"\x00" * 65536)
            except (BrokenPipeError, ConnectionResetError):
                pass
        else:
            self.answer(403, b"denied", "text/plain")

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
