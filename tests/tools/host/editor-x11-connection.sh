#!/usr/bin/env bash
# The host's own X connection. A display that was asked for (a DISPLAY that
# is set, or --top-level) and cannot be opened (no server, a malformed
# name) is an error that names it, where --headless, and no DISPLAY at all,
# still give the headless run. When the connection breaks after the user
# made a step (the host's window killed from another client, or the X
# server gone), the host closes the editor as at any end, so that its
# history keeps the step, says why and fails.
#   editor-x11-connection.sh SCRALL_HOST
set -euo pipefail
host=$1

source "$(dirname "$0")/virtual-x.sh"
check=$(basename "$0")
run=0
# Runs the host with a fresh home; the arguments follow "editor". The
# output goes to $work/run$run.out and .err; false when it failed.
editor() {
  run=$((run + 1))
  in_home "$work/home$run" "$host" editor "$@" >"$work/run$run.out" 2>"$work/run$run.err"
}

# A display number no server has here.
free=99
while [[ -e /tmp/.X11-unix/X$free ]]; do free=$((free + 1)); done
for name in ":$free" nonsense; do
  for mode in top-level embedded; do
    options=(--seconds 0)
    [[ $mode == top-level ]] && options+=(--top-level)
    if DISPLAY=$name editor "${options[@]}"; then
      cat "$work/run$run.out" "$work/run$run.err"
      echo "$check: DISPLAY=$name ($mode) gave a run that succeeded" >&2
      exit 1
    fi
    if ! grep -qF "\"$name\"" "$work/run$run.err"; then
      cat "$work/run$run.err"
      echo "$check: DISPLAY=$name ($mode): the error does not name the display" >&2
      exit 1
    fi
    echo "DISPLAY=$name ($mode): $(cat "$work/run$run.err")"
  done
done
status=0
env -u DISPLAY "$host" editor --top-level --seconds 0 >/dev/null 2>"$work/unset.err" || status=$?
if ((status == 0)) || ! grep -q DISPLAY "$work/unset.err"; then
  echo "$check: --top-level without a DISPLAY did not fail saying so" >&2
  exit 1
fi
echo "--top-level without a DISPLAY: $(cat "$work/unset.err")"
# The headless run stays as it is.
for how in "DISPLAY=:$free --headless" "no DISPLAY"; do
  if [[ $how == no* ]]; then
    unset DISPLAY
    editor --seconds 0
  else
    DISPLAY=":$free" editor --headless --seconds 0
  fi
  if ! grep -q '^Window system: headless$' "$work/run$run.out"; then
    cat "$work/run$run.out" "$work/run$run.err"
    echo "$check: $how did not give the headless run" >&2
    exit 1
  fi
done
echo "--headless, and no DISPLAY at all, give the headless run"

silence=$work/silence.wav
write_silence "$silence"
# A click on Filter 1's bypass switch (a step in the history); the run
# would then wait long.
printf 'wait 1000\nmouse click 70 588\nmouse move 1400 880\nwait 60000\n' >"$work/step.events"
printf 'wait 1000\nmouse click 70 588\nmouse move 1400 880\nwait 500\n' >"$work/step-and-end.events"

# The history a run that makes the step and ends as usual leaves.
export DISPLAY=":$display"
editor --input "$silence" --events "$work/step-and-end.events" --seconds 0.5
history=$(find "$work/home$run" -name 'Hv*.hst')
kept=$(stat -c %s "$history")
editor --input "$silence" --seconds 0.5
fresh=$(stat -c %s "$(find "$work/home$run" -name 'Hv*.hst')")
if ((kept <= fresh)); then
  echo "$check: a run with a step left a history of $kept bytes, one without $fresh" >&2
  exit 1
fi

# broken HOW: the run whose connection breaks once the step is made.
broken() {
  local how=$1 status=0 i
  run=$((run + 1))
  in_home "$work/home$run" "$host" editor --input "$silence" --events "$work/step.events" --seconds 0.5 \
    --watch-parameters >"$work/run$run.out" 2>"$work/run$run.err" &
  local pid=$!
  for i in $(seq 1 600); do
    grep -q '^Parameter "Filter 1 Bypass" = 0$' "$work/run$run.out" 2>/dev/null && break
    sleep 0.1
  done
  if ! grep -q '^Parameter "Filter 1 Bypass" = 0$' "$work/run$run.out"; then
    cat "$work/run$run.out" "$work/run$run.err"
    echo "$check ($how): the click made no step" >&2
    exit 1
  fi
  if [[ $how == killed ]]; then
    xkill -id "$(xwininfo -name 'scrall-host editor' | awk '/Window id:/ { print $4 }')" >/dev/null
  else
    kill "${server_pids[-1]}"
  fi
  wait "$pid" || status=$?
  cat "$work/run$run.out" "$work/run$run.err" | grep -v '^Parameter'
  if ((status == 0)) || ! grep -q 'X connection to ".*" broke' "$work/run$run.err"; then
    echo "$check ($how): the run did not fail saying that the X connection broke" >&2
    exit 1
  fi
  history=$(find "$work/home$run" -name 'Hv*.hst')
  if [[ -z $history ]] || (($(stat -c %s "$history") != kept)); then
    echo "$check ($how): the history does not hold the step (${history:+$(stat -c %s "$history") bytes, }not $kept)" >&2
    exit 1
  fi
  echo "($how) the run ended with its history of $kept bytes, the step kept"
}
broken killed
broken "server gone"
