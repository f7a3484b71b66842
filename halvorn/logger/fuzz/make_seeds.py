#!/usr/bin/env python3
"""Writes the seeds of the segy_log_records fuzz target: the SEG-Y export
test's synthetic log set (a GPS fix without a source name, profiler scans of
nodes 3 and 19 and one of node 20, the configuration naming the GPS) in the
target's input form, and a navigation record and a scan that counts more
sample bytes than it carries."""
import os
import struct
import sys

CONFIG = (b"<halvornLog><GuiCurrentSettings><devices><device><type>25</type>"
          b"<settings><gps_source>GPS</gps_source></settings></device></devices></GuiCurrentSettings>"
          b"</halvornLog>")
NAV_CONFIG = (b"<halvornLog><GuiCurrentSettings><devices><device><type>25</type>"
              b"<settings><gps_source>ZephalNav</gps_source><modem_source>7</modem_source>"
              b"<x_offset>2.5</x_offset></settings></device></devices></GuiCurrentSettings></halvornLog>")


def scan(samples, range_dm, interval, level, claimed=None):
    head = bytearray(39)
    head[5] = 2
    struct.pack_into("<H", head, 15, range_dm)
    head[24] = 100
    struct.pack_into("<H", head, 28, interval)
    struct.pack_into("<H", head, 37, samples if claimed is None else claimed)
    return bytes(head) + bytes([0] + [level] * (samples - 1))


def gps(latitude, longitude):
    record = bytearray(336)
    struct.pack_into("<dd", record, 0, latitude, longitude)
    record[329] = ord("E")
    return bytes(record)


def nav(unit, latitude, longitude):
    record = bytearray(199)
    struct.pack_into("<H", record, 85, unit)
    struct.pack_into("<ddd", record, 167, longitude, latitude, 3.0)
    return bytes(record)


def record(device_reply, node, kind, payload):
    return bytes([1 if device_reply else 0, node, kind]) + struct.pack("<H", len(payload)) + payload


def seed(config, records):
    return struct.pack("<H", len(config)) + config + b"".join(records)


def main(folder):
    seeds = {
        "export-log-set": seed(CONFIG, [
            record(False, 245, 1, gps(57.5, -5.25)),
            record(True, 3, 3, scan(100, 100, 100, 100)),
            record(True, 20, 3, scan(150, 100, 100, 100)),
            record(True, 19, 3, scan(200, 200, 100, 100)),
        ]),
        "navigation-unit": seed(NAV_CONFIG, [
            record(False, 245, 4, nav(7, -33.9, 151.2)),
            record(True, 15, 3, scan(50, 30, 200, 80)),
        ]),
        "short-scan": seed(CONFIG, [record(True, 15, 3, scan(20, 100, 100, 9, claimed=400))]),
    }
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "segy_log_records", "corpus"))
