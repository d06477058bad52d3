#!/usr/bin/env bash
# Event scripts that once crashed the headless editor, each run with a fresh
# home; every run must end normally and write its picture.
#   editor-events-crash.sh SCRALL_HOST
set -euo pipefail
host=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the host's editor with the home of the given name; the arguments
# follow "editor".
editor() {
  local home=$work/$1
  shift
  mkdir -p "$home"
  env -u DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" "$host" editor --headless --seconds 1 "$@"
}
# Plays the events (one a line) in the home and checks the run.
play() {
  local name=$1 home=$2
  shift 2
  printf '%s\n' "$@" >"$work/$name.events"
  local status=0
  editor "$home" --events "$work/$name.events" --screenshot "$work/$name.png" || status=$?
  if [[ $status -ne 0 || ! -s $work/$name.png ]]; then
    echo "editor-events-crash.sh: $name: the editor ended with status $status" >&2
    exit 1
  fi
  echo "$name: ended normally"
}

# Design mode, switched on by the console for the editors opened later, then
# a Shift-click where no window is.
play design-on design 'console design'
play design-shift-click-on-nothing design 'wait 1000' 'capslock on' 'wait 300' 'mouse down 10 300 16' 'wait 300'

# The editor closed while the preset manager is undocked (the button at the
# docked dialog's top).
play undocked-then-closed undocked 'wait 1000' 'mouse click 348 428' 'wait 500'
