#!/usr/bin/env bash
# The editor's window wherever and at whatever size it is put. Under a
# tiling window manager (dwm), which sizes every window to its tile, the
# host finds the editor's own window all the same: an events file's click
# on Filter 1's bypass switch reaches it through the server, and the
# pictures are of the window as tiled, the editor's part of them equal to
# the headless pictures. Without a manager, the editor's own window and the
# host's window moved and resized by another client mid-run (a part of it
# off the screen): the click after that still acts, and the pictures show
# the window as it then is.
#   editor-x11-tiling.sh SCRALL_HOST
set -euo pipefail
host=$1

source "$(dirname "$0")/virtual-x.sh"
check=$(basename "$0")
export DISPLAY=":$display"
silence=$work/silence.wav
write_silence "$silence"
run=0
# Starts the host with a fresh home in the background, playing silence (the
# meters then show the same at any moment); the arguments follow "editor".
# Its output goes to $work/run$run.out and .err, its process id to $pid.
start_editor() {
  run=$((run + 1))
  in_home "$work/home$run" "$host" editor --input "$silence" --watch-parameters "$@" >"$work/run$run.out" \
    2>"$work/run$run.err" &
  pid=$!
}
# finish WHAT: waits for the run; fails unless it succeeded, played its
# events through the server and its click switched Filter 1 on.
finish() {
  local status=0
  wait "$pid" || status=$?
  cat "$work/run$run.out" "$work/run$run.err" | grep -v "^Parameter" || true
  if ((status != 0)); then
    echo "$check: $1: the run failed" >&2
    exit 1
  fi
  if ! grep -q '^Events: [0-9]*, played through the X server$' "$work/run$run.out"; then
    echo "$check: $1: the events did not go through the X server" >&2
    exit 1
  fi
  if ! grep -q '^Parameter "Filter 1 Bypass" = 0$' "$work/run$run.out"; then
    echo "$check: $1: the click on Filter 1's bypass switch did not act" >&2
    exit 1
  fi
}
# same WHAT HEADLESS.png X11.png [WIDTH HEIGHT]: the X11 picture's top left
# corner is the headless picture, and the picture has that size.
same() {
  python3 - "$@" <<'PY'
import sys
sys.path.insert(0, __import__('os').environ['pngdir'])
from pngread import read_png
what, headless, shown = sys.argv[1:4]
w, h, at = read_png(headless)
sw, sh, shown_at = read_png(shown)
if len(sys.argv) > 4 and (sw, sh) != (int(sys.argv[4]), int(sys.argv[5])):
    sys.exit(f"{what}: the picture is {sw} x {sh}, not {sys.argv[4]} x {sys.argv[5]}")
if sw < w or sh < h:
    sys.exit(f"{what}: the picture is {sw} x {sh}, smaller than the editor's {w} x {h}")
for y in range(h):
    for x in range(w):
        if at(x, y) != shown_at(x, y):
            sys.exit(f"{what}: at ({x}, {y}) the picture shows {shown_at(x, y)}, the headless one {at(x, y)}")
print(f"{what}: the picture ({sw} x {sh}) shows the headless one")
PY
}
export pngdir
pngdir=$(dirname "$0")

# The click, then the pointer away from the editor (no tool tip), then a
# picture; the clicks wait for the window to have been moved.
events() {
  printf 'wait %d\nmouse click 70 588\nmouse move 1400 880\nwait 800\nscreenshot %s\n' "$1" "$2"
}
events 1000 "$work/headless-taken.png" >"$work/headless.events"
in_home "$work/headless" "$host" editor --headless --input "$silence" --events "$work/headless.events" \
  --seconds 0.5 --screenshot "$work/headless.png" >/dev/null

# Moved and resized mid-run, the editor's own window and the host's.
for mode in top-level embedded; do
  events 5000 "$work/$mode-moved-taken.png" >"$work/moved.events"
  options=(--events "$work/moved.events" --seconds 0.5 --screenshot "$work/$mode-moved.png")
  [[ $mode == top-level ]] && options+=(--top-level)
  start_editor "${options[@]}"
  for _ in $(seq 1 600); do
    grep -q '^Opened in' "$work/run$run.out" && break
    sleep 0.1
  done
  if [[ $mode == top-level ]]; then
    window=$(xdotool search --onlyvisible --classname '^scrall$' | head -n 1)
  else
    window=$(xdotool search --name '^scrall-host editor$' | head -n 1)
  fi
  xdotool windowmove "$window" 300 200 windowsize "$window" 1200 800
  if grep -q '^Parameter "Filter 1 Bypass" = 0$' "$work/run$run.out"; then
    echo "$check ($mode): the window was moved only after the click" >&2
    exit 1
  fi
  finish "$mode, moved"
  size=()
  [[ $mode == top-level ]] && size=(1200 800)
  same "($mode, moved) taken by the events" "$work/headless-taken.png" "$work/$mode-moved-taken.png" "${size[@]}"
  same "($mode, moved) at the end" "$work/headless.png" "$work/$mode-moved.png" "${size[@]}"
done

# dwm sizes the editor's window to its tile: the whole screen but its bar.
DISPLAY=":$display" dwm >"$work/dwm.log" 2>&1 &
server_pids=("$!" "${server_pids[@]}")
for _ in $(seq 1 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; then
  echo "$check: dwm did not start:" >&2
  cat "$work/dwm.log" >&2
  exit 1
fi
events 1000 "$work/tiled-taken.png" >"$work/tiled.events"
start_editor --top-level --events "$work/tiled.events" --seconds 0.5 --screenshot "$work/tiled.png"
finish "tiled"
read -r width height < <(python3 -c "
import sys; sys.path.insert(0, '$pngdir')
from pngread import read_png
print(*read_png('$work/tiled.png')[:2])")
if ((width <= 977 || height <= 626)); then
  echo "$check: the tiled window's picture is $width x $height, not the tile's size" >&2
  exit 1
fi
same "(tiled) taken by the events" "$work/headless-taken.png" "$work/tiled-taken.png" "$width" "$height"
same "(tiled) at the end" "$work/headless.png" "$work/tiled.png"
