#!/usr/bin/env bash
# What an events file presses through the X server is let go of when the run
# ends, however it ends: a file that ends with a button and keys held, runs
# whose window is killed or closed from another client while a button is
# held, runs ended by SIGTERM, SIGINT or SIGHUP while a button and a key are
# held, and one whose watcher of the parameters has gone (a closed pipe).
# Afterwards the server holds no button and no key, so the next client's
# first click is not swallowed; a run ended by a signal or a closed pipe has
# closed the editor, its history written, and ends as the signal asks.
# Caps Lock is as it was before the run, whatever the events made of it.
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

# A click on Filter 1's bypass switch (a step in the history) with the A key
# held, then a press held on the empty top bar.
printf 'wait 1000\nkey down 65\nmouse click 70 588\nmouse down 500 20\n' >"$work/step-held.events"
cp "$work/step-held.events" "$work/step-held-long.events"
printf 'wait 60000\n' >>"$work/step-held-long.events"

# The history a run that makes the step and ends as usual leaves.
run=$((run + 1))
in_home "$work/home$run" "$host" editor --input "$silence" --events "$work/step-held.events" --seconds 0.5 \
  >"$work/run$run.out" 2>"$work/run$run.err" || { cat "$work/run$run.out" "$work/run$run.err"; exit 1; }
kept=$(stat -c %s "$(find "$work/home$run" -name 'Hv*.hst')")

# history_kept HOW: fails unless the run's history holds the step.
history_kept() {
  local history
  history=$(find "$work/home$run" -name 'Hv*.hst')
  if [[ -z $history ]] || (($(stat -c %s "$history") != kept)); then
    echo "$check ($1): the history does not hold the step (${history:+$(stat -c %s "$history") bytes, }not $kept)" >&2
    exit 1
  fi
}

# signalled SIGNAL STATUS: the run is sent the signal once the step is made
# and the button and the key are held; it ends with that status (death by
# the signal), after the editor's end.
signalled() {
  local signal=$1 expected=$2 status=0 pid
  run=$((run + 1))
  start_in_home "$work/home$run" "$work/run$run.out" "$work/run$run.err" "$host" editor --input "$silence" \
    --events "$work/step-held-long.events" --seconds 0.5 --watch-parameters
  for _ in $(seq 1 600); do
    grep -q '^Parameter "Filter 1 Bypass" = 0$' "$work/run$run.out" && grep -q '^button 1$' <<<"$(held)" &&
      grep -q '^key ' <<<"$(held)" && break
    sleep 0.1
  done
  if ! grep -q '^button 1$' <<<"$(held)" || ! grep -q '^key ' <<<"$(held)"; then
    kill -9 "$pid" 2>/dev/null || true
    cat "$work/run$run.out" "$work/run$run.err"
    echo "$check ($signal): the events never held the button and the key" >&2
    exit 1
  fi
  kill -s "$signal" "$pid"
  wait "$pid" || status=$?
  grep -v '^Parameter' "$work/run$run.out" "$work/run$run.err" || true
  nothing_held "SIG$signal"
  history_kept "SIG$signal"
  if ((status != expected)); then
    echo "$check (SIG$signal): the run ended with status $status, not $expected (death by the signal)" >&2
    exit 1
  fi
  echo "(SIG$signal) the run closed the editor, its history written, and died by the signal"
}
signalled TERM 143
signalled INT 130
signalled HUP 129

# The watcher of the parameters goes once it has seen a first step; a
# second, made seconds later with the key and a press held, is a write to a
# closed pipe, which ends the run as a failure, the editor closed.
printf 'wait 1000\nkey down 65\nmouse click 70 588\nwait 3000\nmouse click 70 588\nmouse down 500 20\n' \
  >"$work/steps-held.events"
run=$((run + 1))
in_home "$work/home$run" "$host" editor --input "$silence" --events "$work/steps-held.events" --seconds 0.5 \
  >"$work/run$run.out" 2>"$work/run$run.err" || { cat "$work/run$run.out" "$work/run$run.err"; exit 1; }
kept=$(stat -c %s "$(find "$work/home$run" -name 'Hv*.hst')")
cp "$work/steps-held.events" "$work/steps-held-long.events"
printf 'wait 60000\n' >>"$work/steps-held-long.events"
run=$((run + 1))
set +e
in_home "$work/home$run" "$host" editor --input "$silence" --events "$work/steps-held-long.events" --seconds 0.5 \
  --watch-parameters 2>"$work/run$run.err" | sed -n '/^Parameter "Filter 1 Bypass" = 0$/q'
statuses=("${PIPESTATUS[@]}")
set -e
cat "$work/run$run.err"
nothing_held "closed pipe"
history_kept "closed pipe"
if ((statuses[0] != 1)) || ! grep -q "can't write the parameters' values" "$work/run$run.err"; then
  echo "$check (closed pipe): the run ended with status ${statuses[0]}, not 1 saying that it could not write" >&2
  exit 1
fi
echo "(closed pipe) the run failed saying so, the editor closed and its history written"

# caps_lock BEFORE EVENTS...: Caps Lock set to BEFORE, a run of the events
# lines; afterwards Caps Lock is BEFORE again.
capslock() { python3 "$(dirname "$0")/x11-windows.py" ":$display" capslock; }
caps_lock() {
  local before=$1
  shift
  [[ $(capslock) == "$before" ]] || xdotool key Caps_Lock
  if [[ $(capslock) != "$before" ]]; then
    echo "$check: Caps Lock could not be set $before before the run" >&2
    exit 1
  fi
  run=$((run + 1))
  printf '%s\n' "wait 1000" "$@" >"$work/caps$run.events"
  in_home "$work/home$run" "$host" editor --input "$silence" --events "$work/caps$run.events" --seconds 0.5 \
    >"$work/run$run.out" 2>"$work/run$run.err" || { cat "$work/run$run.out" "$work/run$run.err"; exit 1; }
  if [[ $(capslock) != "$before" ]]; then
    echo "$check: Caps Lock $before before a run of \"$*\" is $(capslock) after it" >&2
    exit 1
  fi
  echo "Caps Lock $before before a run of \"$*\" is $before after it"
}
caps_lock off "capslock on" "wait 300"
caps_lock on "capslock on" "wait 300" "capslock off" "wait 300"
[[ $(capslock) == off ]] || xdotool key Caps_Lock
