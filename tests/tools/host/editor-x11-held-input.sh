#!/usr/bin/env bash
# What an events file presses through the X server is let go of when the run
# ends, however it ends: a file that ends with a button and keys held, and
# runs whose window is killed or closed from another client while a button
# is held. Afterwards the server holds no button and no key, so the next
# client's first click is not swallowed.
#   editor-x11-held-input.sh SCRALL_HOST
set -euo pipefail
host=$1

source "$(dirname "$0")/virtual-x.sh"
export DISPLAY=":$display"
check=$(basename "$0")
held() { python3 "$(dirname "$0")/x11-windows.py" ":$display" held; }
run=0

silence=$work/silence.wav
write_silence "$silence"
# A press on the empty top bar, an "A" with Shift held.
printf 'wait 1000\nmouse down 500 20\nkey down 65 16\n' >"$work/ends-held.events"
printf 'wait 1000\nmouse down 500 20\nwait 60000\nmouse up 500 20\n' >"$work/held-long.events"

# nothing_held HOW: fails unless the server holds no button and no key.
nothing_held() {
  local left
  left=$(held)
  if [[ -n $left ]]; then
    echo "$check ($1): after the host's end the server still holds:" $left >&2
    exit 1
  fi
  echo "($1) nothing held after the host's end"
}

# The events' end holds them; the run ends as usual.
run=$((run + 1))
in_home "$work/home$run" "$host" editor --input "$silence" --events "$work/ends-held.events" --seconds 0.5 \
  >"$work/run$run.out" 2>"$work/run$run.err" || { cat "$work/run$run.out" "$work/run$run.err"; exit 1; }
nothing_held "events that end held"

# ended HOW: the host's window killed or destroyed by another client while
# the events hold the button.
ended() {
  local how=$1 status=0 window i
  run=$((run + 1))
  in_home "$work/home$run" "$host" editor --input "$silence" --events "$work/held-long.events" --seconds 0.5 \
    >"$work/run$run.out" 2>"$work/run$run.err" &
  local pid=$!
  for i in $(seq 1 600); do
    grep -q '^button 1$' <<<"$(held)" && break
    sleep 0.1
  done
  if ! grep -q '^button 1$' <<<"$(held)"; then
    kill "$pid" 2>/dev/null || true
    cat "$work/run$run.out" "$work/run$run.err"
    echo "$check ($how): the events never held the button" >&2
    exit 1
  fi
  window=$(xwininfo -name 'scrall-host editor' | awk '/Window id:/ { print $4 }')
  if [[ $how == killed ]]; then
    xkill -id "$window" >/dev/null
  else
    xdotool windowclose "$window"
  fi
  wait "$pid" || status=$?
  cat "$work/run$run.out" "$work/run$run.err"
  nothing_held "$how"
}
ended killed
ended destroyed
