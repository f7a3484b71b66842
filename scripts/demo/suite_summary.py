#!/usr/bin/env python3
"""The whole-suite run's summary: one line per family with the records its
simulator sent (where the simulator counts them), the records the log set
holds (logset_counts.py's line) and the records the replay handed on (the
program's "Replayed from the log set" line), a line for the camera with the
frames its capture handed on (the program's "Camera capture of ... ends"
lines), the video frames recorded and replayed and where its frames came
from, and a line for the vehicle with the records that move it, part by
part. Beside the imaging sonar's images sent, recorded and replayed, the
images the replay's chart and scene views painted and how many of them they
drew inside the view (the program's "images painted on the chart" and "in
the scene" lines, written as the views go). Both count lines have the form
  records N node:kind=N ... images node=N ... statuses node=N ... video device=N ...
Exits with status 1 when a family that took part (the camera among them, or
a source of the vehicle) recorded nothing or the replay handed on fewer records of it than
were recorded, or when a chart of the replay painted the sonar's fan outside its view."""
import argparse
import os
import re
import sys

# Which records are a family's: its device records by record kind (and node
# where the kind is shared), the imaging sonar's images and statuses.
FAMILIES = [
    ("imaging sonar", "sonarsim", lambda n, k: False, "images"),
    ("GPS (COM5)", "nmeasim", lambda n, k: k == 1 and n != 90, None),
    ("compass/AHRS (COM6)", "ahrssim", lambda n, k: k in (2, 17) and n != 90, None),
    ("depth (COM7)", "depthsim", lambda n, k: k == 10, None),
    ("altimeter (COM8)", "altimetersim", lambda n, k: k == 18, None),
    ("altimeter with attitude (COM9)", "kestrelsim", lambda n, k: k == 9 or (k == 3 and n == 45), None),
    ("bathymetric sensor (COM10)", "bathysim", lambda n, k: k == 13 or (k == 3 and 40 <= n <= 44), None),
    ("scanning sonar (COM11)", "scanhead", lambda n, k: k == 3 and 2 <= n <= 9, None),
    ("profiler (COM12)", "profiler", lambda n, k: k == 3 and 15 <= n <= 19, None),
    ("positioning hub", "navhubsim", lambda n, k: n == 90, None),
]
# The vehicle carries the imaging sonar and takes its position from the GPS
# and its depth from the depth sensor: the records that move it are theirs.
# Its own data-port records (kind 6) would count too; no simulator of a
# vehicle's own line exists, so none is sent.
VEHICLE = ("vehicle (GPS, depth, sonar)", [
    ("GPS", lambda n, k: k == 1 and n != 90, None, True),
    ("depth", lambda n, k: k == 10, None, True),
    ("images", lambda n, k: False, "images", True),
    ("own", lambda n, k: k == 6, None, False),
])
NOT_TAKING_PART = [
    ("S-57 cell", "a project does not keep S-57 cells; the window test VehicleDayWithSonar opens one "
                  "from the chart's panel"),
]


def parse(line):
    counts = {"records": {}, "images": {}, "statuses": {}, "video": {}}
    section = "records"
    for word in line.split()[2:]:
        if word in counts:
            section = word
            continue
        key, _, value = word.partition("=")
        if section == "records":
            node, _, kind = key.partition(":")
            counts["records"][(int(node), int(kind))] = int(value)
        else:
            counts[section][int(key)] = int(value)
    return counts


def family_count(counts, match, extra):
    total = sum(n for (node, kind), n in counts["records"].items() if match(node, kind))
    if extra:
        total += sum(counts[extra].values())
    return total


def sent_by(run, simulator):
    try:
        text = open(os.path.join(run, simulator + ".log"), errors="replace").read()
    except OSError:
        return None
    if simulator == "sonarsim":
        found = re.search(r"status messages, (\d+) pings", text)
        return found and "%s pings" % found.group(1)
    if simulator == "nmeasim":
        found = re.search(r"(\d+) epochs written", text)
        return found and "%s epochs" % found.group(1)
    return None


def frames_handed_on(run):
    """The frames the window's camera capture handed on while recording, from its log."""
    try:
        text = open(os.path.join(run, "record.log"), errors="replace").read()
    except OSError:
        return None
    found = re.findall(r"Camera capture of .* ends: (\d+) frames handed on", text)
    return found and "%d frames" % sum(int(n) for n in found)


def fans_drawn(run):
    """By place ("chart", "scene"): views, images painted and those drawn in view, from the replay's log."""
    try:
        text = open(os.path.join(run, "replay.log"), errors="replace").read()
    except OSError:
        return {}
    drawn = {}
    for painted, place, in_view in re.findall(
            r"Imaging sonar .*?: (\d+) images painted (?:on|in) the (chart|scene), (\d+) of them in view", text):
        views, total, seen = drawn.get(place, (0, 0, 0))
        drawn[place] = (views + 1, total + int(painted), seen + int(in_view))
    return drawn


def drawn_text(drawn):
    if not drawn:
        return ", no view painted it", ""
    parts = []
    verdict = ""
    for place in ("chart", "scene"):
        if place not in drawn:
            continue
        views, painted, seen = drawn[place]
        where = "on the chart" if place == "chart" else "in the scene"
        if views > 1:
            where = "on %d charts" % views if place == "chart" else "in %d scenes" % views
        parts.append("%d of %d painted %s" % (seen, painted, where))
        # The chart follows the GPS that carries the sonar, so the fan is always
        # in its view; the scene's camera stays where it is and the vehicle
        # sails through its view.
        if place == "chart" and seen < painted:
            verdict = "  FAN OFF THE CHART"
    return "; drawn in view " + ", ".join(parts), verdict


def verdict_of(got, back):
    if got == 0:
        return "  NOTHING RECORDED"
    if back < got:
        return "  FEWER REPLAYED"
    return ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", required=True)
    parser.add_argument("--run", required=True)
    parser.add_argument("--recorded", default="")
    parser.add_argument("--replayed", default="")
    parser.add_argument("--archive", default="")
    parser.add_argument("--camera-source", default="test pattern source (no V4L2 loopback)")
    args = parser.parse_args()
    recorded = parse(args.recorded)
    replayed = parse(args.replayed)
    ok = True
    print("suite run: %s s recorded into %s" % (args.seconds, args.archive or "nothing"))
    for name, simulator, match, extra in FAMILIES:
        sent = sent_by(args.run, simulator) or "not counted by its simulator"
        got = family_count(recorded, match, extra)
        back = family_count(replayed, match, extra)
        verdict = verdict_of(got, back)
        drawn = ""
        if extra == "images":
            drawn, out_of_view = drawn_text(fans_drawn(args.run))
            verdict += out_of_view
        ok = ok and not verdict
        print("  %-31s sent %s, recorded %d, replayed %d%s%s" % (name + ":", sent, got, back, drawn, verdict))
    # The camera's frames are video records, whatever their camera.
    got = sum(recorded["video"].values())
    back = sum(replayed["video"].values())
    verdict = verdict_of(got, back)
    ok = ok and not verdict
    print("  %-31s received %s, recorded %d, replayed %d; %s%s" % (
        "camera:", frames_handed_on(args.run) or "frames not counted", got, back, args.camera_source, verdict))
    name, parts = VEHICLE
    got = [(part, family_count(recorded, match, extra), needed) for part, match, extra, needed in parts]
    back = [(part, family_count(replayed, match, extra)) for part, match, extra, _ in parts]
    verdict = ""
    if any(needed and n == 0 for _, n, needed in got):
        verdict = "  NOTHING RECORDED"
        ok = False
    elif any(b < g for (_, g, _), (_, b) in zip(got, back)):
        verdict = "  FEWER REPLAYED"
        ok = False
    print("  %-31s recorded %d (%s), replayed %d (%s)%s" % (
        name + ":", sum(n for _, n, _ in got), ", ".join("%s %d" % (p, n) for p, n, _ in got),
        sum(n for _, n in back), ", ".join("%s %d" % (p, n) for p, n in back), verdict))
    for name, why in NOT_TAKING_PART:
        print("  %-31s not in the run: %s" % (name + ":", why))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
