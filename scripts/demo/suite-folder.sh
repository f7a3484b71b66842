#!/usr/bin/env bash
# Readies a run folder for the whole suite (run-demo.sh --suite and the
# suite's performance bench): the window's geometry filling the private
# 1600 x 1000 screen, so that every device's view has room, appended to the
# folder's settings store, and the suite's project, which names every
# simulated device with its port, the vehicle carrying the imaging sonar
# (both in the 3-D scene) and a chart over the GPS track whose raster picture
# is drawn here.
#   suite-folder.sh RUN-FOLDER
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
RUN="$1"
ffmpeg -loglevel error -nostdin -f lavfi -i "testsrc2=size=800x800" -frames:v 1 -y "$RUN/survey-chart.png"
# The geometry as the window itself stores it.
cat >>"$RUN/config/Vellmora/Halvorn.conf" <<'EOF'

[mainwindow]
geometry=@ByteArray(\x1\xd9\xd0\xcb\0\x3\0\0\0\0\0\0\0\0\0\0\0\0\x6?\0\0\x3\xe7\0\0\0\0\0\0\0\0\0\0\x6?\0\0\x3\xe7\0\0\0\0\0\0\0\0\x6@\0\0\0\0\0\0\0\0\0\0\x6?\0\0\x3\xe7)
EOF
mkdir -p "$RUN/data/Vellmora/Halvorn"
sed "s#@CHART@#$RUN/survey-chart.png#" "$HERE/suite.nrp" >"$RUN/data/Vellmora/Halvorn/default.nrp"
