#!/usr/bin/env bash
# A file dialog left open at the end of a run under a virtual X server: the
# host closes the window the editor lives in, the dialog ends as cancelled,
# its program is ended and reaped, and the run lets go as it does with an
# open field (it says so and fails, soon after its time). The box modeler's
# "Load..." is clicked as the last event, with a stand-in for zenity that
# never answers and ignores SIGTERM, with one that is a shell wrapper running
# the dialog as its child, and with the real zenity where it is installed;
# the editor in the host's window and in a window of its own. Every process
# the dialog's program started is gone after the run. A run sent SIGTERM
# while the dialog is open ends it too, closes the editor (its history
# written) and dies by the signal.
#   editor-x11-file-dialog.sh SCRALL_HOST
set -euo pipefail
host=$1

source "$(dirname "$0")/virtual-x.sh"
export DISPLAY=":$display"

# Whatever a failed check leaves running goes with the check.
started=""
trap 'for child in $started; do kill -9 "$child" 2>/dev/null || true; done; cleanup' EXIT

mkdir -p "$work/silent"
printf '#!/bin/sh\ntrap "" TERM\nexec sleep 600\n' >"$work/silent/zenity"
chmod +x "$work/silent/zenity"
# A wrapper that runs the dialog as a child, without exec.
mkdir -p "$work/wrapper"
printf '#!/bin/sh\nsleep 600\necho done\n' >"$work/wrapper/zenity"
chmod +x "$work/wrapper/zenity"

# Close the preset manager a fresh home opens (once it has faded in), show
# the box modeler, click "Load...".
events=$work/load.events
printf 'wait 1000\nmouse click 688 429\nwait 800\nmouse click 321 527\nwait 500\nmouse click 350 250\n' >"$events"

# children_of PID: the processes whose parent it is, from /proc.
children_of() {
  local stat stat_line fields
  for stat in /proc/[0-9]*/stat; do
    { read -r stat_line <"$stat"; } 2>/dev/null || continue
    # The fields after the command's name, which may hold spaces.
    read -r -a fields <<<"${stat_line##*) }"
    if [[ ${fields[1]} == "$1" ]]; then
      stat=${stat#/proc/}
      echo "${stat%/stat}"
    fi
  done
}

# descendants_of PID: its children, theirs, and so on.
descendants_of() {
  local child
  for child in $(children_of "$1"); do
    echo "$child"
    descendants_of "$child"
  done
}

# gone CHECK PROCESSES...: fails the check unless none of them still runs.
gone() {
  local check=$1 child
  shift
  for child in "$@"; do
    if kill -0 "$child" 2>/dev/null && [[ $(cut -d' ' -f3 "/proc/$child/stat" 2>/dev/null) != Z ]]; then
      echo "$check: the dialog's program or its child $child outlived the editor" >&2
      exit 1
    fi
  done
}

# run NAME PATH [EDITOR OPTIONS...]: one run with that PATH; fails the check
# unless the run ended as described.
run() {
  local name=$1 path=$2
  shift 2
  local out=$work/$name.out err=$work/$name.err start
  start=$(date +%s)
  in_home "$work/home-$name" env PATH="$path" GSETTINGS_BACKEND=memory "$host" editor --events "$events" --seconds 0.5 "$@" \
    >"$out" 2>"$err" &
  local pid=$! children="" child status=0
  # The dialog's program and what it starts, seen while the host runs.
  while kill -0 "$pid" 2>/dev/null; do
    for child in $(descendants_of "$pid"); do
      [[ " $children " == *" $child "* ]] || children="$children $child" started="$started $child"
    done
    sleep 0.1
  done
  wait "$pid" || status=$?
  local elapsed=$(($(date +%s) - start))
  cat "$out" "$err"
  if [[ -z $children ]]; then
    echo "editor-x11-file-dialog.sh ($name): \"Load...\" started no dialog" >&2
    exit 1
  fi
  let_go "editor-x11-file-dialog.sh ($name)" "$status" "$elapsed" "$err"
  # shellcheck disable=SC2086
  gone "editor-x11-file-dialog.sh ($name)" $children
  echo "($name) the run with the dialog open ended after $elapsed s; its program is gone"
}

run silent "$work/silent:$PATH"
run silent-top-level "$work/silent:$PATH" --top-level
run wrapper "$work/wrapper:$PATH"

# SIGTERM once the dialog runs (the wrapper's child shows): the run ends it,
# closes the editor as at any end and dies by the signal.
home=$work/home-signalled
start_in_home "$home" "$work/signalled.out" "$work/signalled.err" env PATH="$work/wrapper:$PATH" \
  GSETTINGS_BACKEND=memory "$host" editor --events "$events"
started="$started $pid"
children=""
for _ in $(seq 1 600); do
  children=$(descendants_of "$pid")
  (($(wc -w <<<"$children") >= 2)) && break
  sleep 0.1
done
started="$started $children"
if (($(wc -w <<<"$children") < 2)); then
  cat "$work/signalled.out" "$work/signalled.err"
  echo "editor-x11-file-dialog.sh (signalled): \"Load...\" started no dialog" >&2
  exit 1
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
cat "$work/signalled.out" "$work/signalled.err"
# shellcheck disable=SC2086
gone "editor-x11-file-dialog.sh (signalled)" $children
if ((status != 143)); then
  echo "editor-x11-file-dialog.sh (signalled): the run ended with status $status, not 143 (death by SIGTERM)" >&2
  exit 1
fi
if [[ -z $(find "$home" -name 'Hv*.hst') ]]; then
  echo "editor-x11-file-dialog.sh (signalled): the editor was not closed: no history was written" >&2
  exit 1
fi
echo "(signalled) SIGTERM with the dialog open ended its program and its child, closed the editor and killed the run"
if command -v zenity >/dev/null; then
  run zenity "$PATH"
  run zenity-top-level "$PATH" --top-level
fi
