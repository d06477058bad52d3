#!/usr/bin/env bash
# The editor seen by a screen reader: editor-atspi.py, a real AT-SPI client,
# runs inside a session bus of its own (the accessibility bus and its
# registry start from it and stop with it), beside a virtual X server, with
# a private home and settings (the accessibility switch outlives a session
# there). The mode "refusals" runs editor-atspi-refusals.py instead.
#   editor-atspi.sh SCRALL_HOST BUNDLE [steady-memory | refusals]
set -euo pipefail
host=$1
bundle=$2
script=editor-atspi.py
if [[ "${3:-}" == refusals ]]; then
  script=editor-atspi-refusals.py
  set -- "$host" "$bundle"
fi
here=$(cd "$(dirname "$0")" && pwd)

source "$here/virtual-x.sh"

home=$work/home
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$work/run"
chmod 700 "$work/run"
# Debian's own interpreter: the one that imports pyatspi.
env -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS \
  DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
  XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/run" \
  SCRALL_BUNDLE="$bundle" \
  dbus-run-session -- /usr/bin/python3 "$here/$script" "$host" "${@:3}"
