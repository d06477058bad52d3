#!/usr/bin/env bash
# The editor embedded in the host's X11 window, and in a window of its own,
# under a virtual X server: the pictures read back from the server must
# equal the headless one. Every run plays silence (the meters then show the
# same at any moment) with empty preferences and data folders of its own.
#   editor-x11.sh SCRALL_HOST HEADLESS.png OUT.png
# HEADLESS.png is replaced by the silent headless picture.
set -euo pipefail
host=$1
headless=$2
out=$3

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 100); do
  [[ -s $work/display ]] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "editor-x11.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
display=$(head -n 1 "$work/display")

silence=$work/silence.wav
python3 - "$silence" <<'PY'
import sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(2)
    out.setsampwidth(2)
    out.setframerate(48000)
    out.writeframes(bytes(4 * 4800))
PY
run=0
# Runs the host with a fresh home; the arguments follow "editor".
editor() {
  run=$((run + 1))
  local home=$work/home$run
  mkdir -p "$home"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    "$host" editor --input "$silence" "$@"
}
output=$(unset DISPLAY; editor --headless --screenshot "$headless" --seconds 1)
echo "$output"
if [[ -z $display ]]; then
  echo "editor-x11.sh: Xvfb gave no display number" >&2
  exit 1
fi

output=$(DISPLAY=":$display" editor --screenshot "$out" --seconds 1)
echo "$output"
if ! grep -q '^Window system: 3$' <<<"$output"; then
  echo "editor-x11.sh: the editor did not use X11" >&2
  exit 1
fi
# Both pictures are written the same way from their RGB samples, so equal
# files mean equal pixels.
if ! cmp -s "$headless" "$out"; then
  echo "editor-x11.sh: the X11 picture $out differs from the headless $headless" >&2
  exit 1
fi
echo "The X11 picture equals the headless one"

# The same editor in a window of its own (no parent view).
output=$(DISPLAY=":$display" editor --top-level --screenshot "$out" --seconds 1)
echo "$output"
if ! cmp -s "$headless" "$out"; then
  echo "editor-x11.sh: the top-level X11 picture $out differs from the headless $headless" >&2
  exit 1
fi
echo "The top-level X11 picture equals the headless one"
