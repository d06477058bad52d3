#!/usr/bin/env bash
# The editor under a reparenting window manager (openbox on a virtual X
# server), which moves every top-level window into a frame of its own, as a
# desktop's manager does. In a window of its own the host finds the
# editor's window in its frame: the first picture equals the headless one;
# an events file's click reaches the editor through the server, and the
# picture the events take on the way and the one at the end equal the
# headless ones; a run that leaves the help alert open is ended by the
# host, lets go and writes the editor's history, in a window of its own and
# in the host's framed window.
#   editor-x11-window-manager.sh SCRALL_HOST
set -euo pipefail
host=$1

source "$(dirname "$0")/virtual-x.sh"
start_window_manager
export DISPLAY=":$display"
# The pointer, which the tool tips follow, in a corner away from the editor.
park_pointer 1430 890

silence=$work/silence.wav
write_silence "$silence"
run=0
# Runs the host with a fresh home, playing silence (the meters then show
# the same at any moment); the arguments follow "editor".
editor() {
  run=$((run + 1))
  in_home "$work/home$run" "$host" editor --input "$silence" "$@"
}
# same WHAT HEADLESS.png X11.png
same() {
  if ! cmp -s "$2" "$3"; then
    echo "editor-x11-window-manager.sh: $1: the picture $3 differs from the headless $2" >&2
    exit 1
  fi
  echo "$1: the picture equals the headless one"
}

editor --headless --screenshot "$work/headless.png" --seconds 1
editor --top-level --screenshot "$work/top-level.png" --seconds 1
same "the first picture" "$work/headless.png" "$work/top-level.png"

# The options dialog, opened by a click on "Options", away from which the
# pointer then goes. The picture is taken once the dialog's fade-in is over
# even on a busy machine, where opening the dialog alone can take a second.
events=$work/options.events
printf 'wait 1000\nmouse click 871 22\nmouse move 1400 880\nwait 4000\nscreenshot %s\n' \
  "$work/options-on-the-way.png" >"$events"
editor --headless --screenshot "$work/options-headless.png" --seconds 0.5 --events "$events"
cp "$work/options-on-the-way.png" "$work/options-on-the-way-headless.png"
output=$(editor --top-level --screenshot "$work/options.png" --seconds 0.5 --events "$events")
echo "$output"
if ! grep -q '^Events: [0-9]*, played through the X server$' <<<"$output"; then
  echo "editor-x11-window-manager.sh: the events did not go through the X server" >&2
  exit 1
fi
same "the options dialog, taken by the events" "$work/options-on-the-way-headless.png" "$work/options-on-the-way.png"
same "the options dialog at the end" "$work/options-headless.png" "$work/options.png"

# The help alert left open: the host ends it with the editor's window.
printf 'wait 1000\nmouse click 688 429\nwait 800\nmouse click 924 22\nwait 500\n' >"$work/help.events"
for mode in top-level embedded; do
  options=(--events "$work/help.events" --seconds 0.5)
  [[ $mode == top-level ]] && options+=(--top-level)
  began=$(date +%s)
  status=0
  editor "${options[@]}" >"$work/help.out" 2>"$work/help.err" || status=$?
  elapsed=$(($(date +%s) - began))
  cat "$work/help.out" "$work/help.err"
  let_go "editor-x11-window-manager.sh ($mode)" "$status" "$elapsed" "$work/help.err"
  if [[ -z $(find "$work/home$run" -name 'Hv*.hst') ]]; then
    echo "editor-x11-window-manager.sh ($mode): the editor's history was not written" >&2
    exit 1
  fi
  echo "($mode) a run that left the help alert open ended after $elapsed s with its history written"
done
