#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Safe to run again.
# --bench also installs what the side-by-side cost comparison with the Linux
# peer plug-ins needs (an LV2 host library, the peers and sox); never needed
# to build or test.
set -euo pipefail

bench=0
for argument in "$@"; do
  case "$argument" in
    --bench) bench=1 ;;
    *) echo "usage: $0 [--bench]" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libboost-dev
  libtinyxml-dev libpng-dev libfreetype-dev zlib1g-dev libagg-dev
  libfftw3-dev libeigen3-dev libhwy-dev libsndfile1-dev libfontconfig-dev
  fonts-liberation fonts-dejavu-core   # copied into the bundle
  libx11-dev libxext-dev libxcursor-dev   # the editor's X11 backend
  libxtst-dev libxfixes-dev xvfb   # tests and the host's editor events: injected input and cursor read-back on a virtual X server
  xclip   # tests: a real client of the desktop clipboard
  x11-utils   # tests: xwininfo, which windows the editor shows
  openbox   # tests: a reparenting window manager, which frames every window of the editor's as a desktop does
  fluxbox   # tests: a second stacking manager, under which a file dialog is to stay above the editor's window too
  dwm   # tests: a tiling window manager, which sizes every window to its tile
  xdotool   # tests: another client that moves and resizes the editor's window mid-run
  python3   # tests: the X11 editor check writes its silent input file
  libsystemd-dev   # sd-bus: the editor's accessibility tree on the desktop's AT-SPI bus
  python3-pyatspi at-spi2-core dbus-daemon   # tests: a real AT-SPI client on a session and accessibility bus of their own
  libzita-convolver-dev   # bench only: the peer of our partitioned convolution
  clang libclang-rt-14-dev
  locales
)

if [ "$bench" -eq 1 ]; then
  packages+=(liblilv-dev lsp-plugins-lv2 calf-plugins x42-plugins sox)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
