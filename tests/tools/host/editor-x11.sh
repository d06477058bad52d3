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

source "$(dirname "$0")/virtual-x.sh"

silence=$work/silence.wav
write_silence "$silence"
# The first picture after the open call, as the host reports it (the README
# gives the figures of a quiet machine; a loaded or sanitized build gets
# ample room here).
first_picture() {
  local ms
  ms=$(sed -n 's/^Opened in [0-9]* ms, first picture \([0-9]*\) ms after the open call$/\1/p' <<<"$1")
  if [[ -z $ms ]] || ((ms > 3000)); then
    echo "editor-x11.sh: $2: no first picture within 3 s of the open call (${ms:-none})" >&2
    exit 1
  fi
}
run=0
# Runs the host with a fresh home; the arguments follow "editor".
editor() {
  run=$((run + 1))
  in_home "$work/home$run" "$host" editor --input "$silence" "$@"
}
output=$(unset DISPLAY; editor --headless --screenshot "$headless" --seconds 1)
echo "$output"
first_picture "$output" headless
if [[ -z $display ]]; then
  echo "editor-x11.sh: Xvfb gave no display number" >&2
  exit 1
fi

output=$(DISPLAY=":$display" editor --screenshot "$out" --seconds 1)
echo "$output"
if ! grep -q '^Window system: X11$' <<<"$output"; then
  echo "editor-x11.sh: the editor did not use X11" >&2
  exit 1
fi
first_picture "$output" "embedded in the host's window"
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

# The options dialog, opened by a click on "Options" once the docked preset
# dialog has appeared: the same picture headless and read back from the
# server. The server's pointer, which the tool tips follow, starts at the
# screen's centre; it goes to a corner away from the editor first, and the
# events take it away again after the click.
park_pointer 1430 890
events=$work/options.events
printf 'wait 1000\nmouse click 871 22\nmouse move 1400 880\nwait 800\n' >"$events"
options_headless=$work/options-headless.png
output=$(unset DISPLAY; editor --headless --screenshot "$options_headless" --seconds 1 --events "$events")
echo "$output"
output=$(DISPLAY=":$display" editor --screenshot "$out" --seconds 1 --events "$events")
echo "$output"
if ! cmp -s "$options_headless" "$out"; then
  echo "editor-x11.sh: the X11 picture of the options dialog $out differs from the headless one" >&2
  exit 1
fi
echo "The X11 picture of the options dialog equals the headless one"
