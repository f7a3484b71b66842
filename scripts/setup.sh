#!/usr/bin/env bash
# Installs every Debian package that Halvorn's build and tests need.
# Safe to run again: apt skips what is already installed.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # core libraries
  libboost-all-dev zlib1g-dev libminizip-dev libdeflate-dev libudev-dev libftdi1-dev libfftw3-dev libeigen3-dev libfreetype-dev
  # GUI
  qtbase5-dev libqt5opengl5-dev qtdeclarative5-dev qtmultimedia5-dev qtpositioning5-dev
  libqt5svg5-dev qttools5-dev libglu1-mesa-dev
  # the QML modules the status line and the frame-rate gauge import
  qml-module-qtquick2 qml-module-qtquick-layouts
  # imaging and video
  libopencv-dev libopencv-contrib-dev libavcodec-dev libavutil-dev libavformat-dev libswscale-dev ffmpeg
  libgstrtspserver-1.0-dev
  # camera tests and benchmarks: the test-pattern source and gst-launch-1.0
  gstreamer1.0-plugins-base gstreamer1.0-tools
  # CAD and database
  libocct-data-exchange-dev libocct-modeling-algorithms-dev libocct-modeling-data-dev libocct-foundation-dev
  unixodbc-dev libsqliteodbc odbc-mariadb mariadb-server
  # passwords in the desktop's secret store; its tests run their own keyring daemon
  libsecret-1-dev gnome-keyring libsecret-tools dbus-daemon dbus-bin
  # fuzzing: clang and its runtime libraries, libFuzzer among them
  clang libclang-rt-14-dev
  # the linker (cmake/HalvornBuild.cmake)
  lld
  # tests and measuring
  libgtest-dev libgmock-dev libbenchmark-dev iproute2 util-linux xvfb xauth gdal-bin libgdal-dev proj-bin libproj-dev unzip zip libtiff-tools poppler-utils
  # GUI tests that need the X server's own pointer (system drag and drop)
  libxtst-dev
  # the navigation library's signal-processing layer is checked against SciPy
  python3-scipy
  # the layer checker and the tests' small readers and servers
  python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${#missing[@]} packages"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
echo "setup: all packages present"
