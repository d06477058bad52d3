#!/usr/bin/env bash
# Twenty X11 screenshots of the editor in a row while the machine is busy:
# four lanes, each with a virtual X server of its own, take five each at
# once, so every editor paints while three others do. Each picture must
# equal the silent headless one (a picture read back before the editor
# repainted its exposed window is black where it was cleared).
#   editor-x11-screenshots.sh SCRALL_HOST
set -euo pipefail
host=$1
lanes=4
shots=5

source "$(dirname "$0")/virtual-x.sh"

silence=$work/silence.wav
write_silence "$silence"
# Runs the host with a fresh home in the folder given first; the other
# arguments follow "editor".
editor() { in_home "$1" "$host" editor --input "$silence" "${@:2}"; }
headless=$work/headless.png
(unset DISPLAY; editor "$work/home-headless" --headless --screenshot "$headless" --seconds 1) >/dev/null

# One server per lane.
displays=(":$display")
for _ in $(seq 2 $lanes); do
  start_virtual_x
  displays+=(":$display")
done

lane_run() {
  local lane=$1 display=$2 shot
  for shot in $(seq 1 $shots); do
    local out=$work/lane$lane-$shot.png
    if ! DISPLAY=$display editor "$work/home$lane-$shot" --screenshot "$out" --seconds 1 \
      >"$work/lane$lane-$shot.log" 2>&1; then
      echo "lane $lane, shot $shot: the run failed:" >&2
      cat "$work/lane$lane-$shot.log" >&2
      return 1
    fi
    if ! cmp -s "$headless" "$out"; then
      echo "lane $lane, shot $shot: the picture differs from the headless one" >&2
      return 1
    fi
  done
}
lane_pids=()
for lane in $(seq 1 $lanes); do
  lane_run "$lane" "${displays[$((lane - 1))]}" &
  lane_pids+=($!)
done
failed=0
for pid in "${lane_pids[@]}"; do
  wait "$pid" || failed=1
done
if [[ $failed -ne 0 ]]; then
  exit 1
fi
echo "$((lanes * shots)) X11 screenshots equal the headless picture"
