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

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

silence=$work/silence.wav
python3 - "$silence" <<'PY'
import sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(2)
    out.setsampwidth(2)
    out.setframerate(48000)
    out.writeframes(bytes(4 * 4800))
PY
# Runs the host with a fresh home in the folder given first; the other
# arguments follow "editor".
editor() {
  local home=$1
  shift
  mkdir -p "$home"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    "$host" editor --input "$silence" "$@"
}
headless=$work/headless.png
(unset DISPLAY; editor "$work/home-headless" --headless --screenshot "$headless" --seconds 1) >/dev/null

# One server per lane, each on a display it picks itself.
displays=()
for lane in $(seq 1 $lanes); do
  exec 3>"$work/display$lane"
  Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp >"$work/xvfb$lane.log" 2>&1 &
  pids+=($!)
  exec 3>&-
done
for lane in $(seq 1 $lanes); do
  for _ in $(seq 1 200); do
    [[ -s $work/display$lane ]] && break
    sleep 0.1
  done
  if [[ ! -s $work/display$lane ]]; then
    echo "editor-x11-screenshots.sh: Xvfb $lane did not start:" >&2
    cat "$work/xvfb$lane.log" >&2
    exit 1
  fi
  displays+=(":$(head -n 1 "$work/display$lane")")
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
