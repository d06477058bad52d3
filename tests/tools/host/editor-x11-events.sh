#!/usr/bin/env bash
# The events of "scrall-host editor --events" under a virtual X server go
# through the server as a user's input: a click on the docked preset
# manager's "Add" opens the name field, whose own window takes the typed
# name and Return, and the preset is written under it. An open combo-box
# list takes its keys, and so does the question that a console line opens,
# the events going on once the editor took the line. A run that leaves the
# field open is ended after its time and a grace, says so and fails; so
# does one that leaves the help alert open for a run time longer than the
# grace, in the host's window and in the editor's own, and the editor still
# closes as it does at the end of any run, writing its history.
#   editor-x11-events.sh SCRALL_HOST
set -euo pipefail
host=$1

source "$(dirname "$0")/virtual-x.sh"
export DISPLAY=":$display"

# Runs the host with a fresh home in the folder given first; the other
# arguments follow "editor".
editor() { in_home "$1" "$host" editor "${@:2}"; }

events=$work/add.events
{
  printf 'wait 1000\nmouse click 688 116\nwait 500\n'
  type_keys LEAD
  printf 'key down 13\nkey up 13\nwait 300\n'
} >"$events"
output=$(editor "$work/home1" --events "$events" --seconds 0.5)
echo "$output"
if ! grep -q '^Events: [0-9]*, played through the X server$' <<<"$output"; then
  echo "editor-x11-events.sh: the events did not go through the X server" >&2
  exit 1
fi
preset=$(find "$work/home1" -name 'lead.xml' -path '*Presets*' | head -n 1)
if [[ -z $preset ]]; then
  echo "editor-x11-events.sh: no preset \"lead\" was written; the presets are:" >&2
  find "$work/home1" -name '*.xml' -path '*Presets*' >&2
  exit 1
fi
echo "The name field took \"lead\": $preset"

# Options, Modules: the dynamics' "Bands" list opened with a click takes
# Down and Return, and the host sees the band count the list chose.
events=$work/bands.events
printf 'wait 1000\nmouse click 871 22\nwait 800\nmouse click 322 104\nwait 800\nmouse click 485 257\nwait 600\n' \
  >"$events"
printf 'key down 40\nkey up 40\nwait 300\nkey down 13\nkey up 13\nwait 600\n' >>"$events"
editor "$work/home3" --events "$events" --seconds 0.5 --watch-parameters >"$work/bands.out"
bands=$(grep '^Parameter "Dynamics Crossover Number of Bands" = ' "$work/bands.out" | tail -n 1 | sed 's/.* = //')
if [[ $bands != 4 ]]; then
  echo "editor-x11-events.sh: after Down and Return in the open list the bands are ${bands:-unknown}, not 4" >&2
  exit 1
fi
echo "The open \"Bands\" list took Down and Return: 4 bands"

# A console line that opens a question ("resourcedir" for a folder that
# does not exist): the editor takes the line and asks, the events go on
# through the server, and Return answers "Yes": the folder is made with the
# resources in it, and the run ends in its time.
resources=$work/resources
printf 'wait 1000\nconsole resourcedir %s\nwait 800\nkey down 13\nkey up 13\nwait 500\n' "$resources" \
  >"$work/question.events"
if ! editor "$work/home-question" --events "$work/question.events" --seconds 0.5 >"$work/question.out" \
  2>"$work/question.err"; then
  cat "$work/question.out" "$work/question.err"
  echo "editor-x11-events.sh: the run whose console line asked a question failed" >&2
  exit 1
fi
if [[ -z $(find "$resources" -type f 2>/dev/null) ]]; then
  echo "editor-x11-events.sh: the question's \"Yes\" made no folder of resources" >&2
  exit 1
fi
echo "The question a console line opened took Return: $(find "$resources" -type f | wc -l) resources written"

# The field left open: the run ends all the same, soon after its time.
events=$work/open.events
printf 'wait 1000\nmouse click 688 116\nwait 300\n' >"$events"
start=$(date +%s)
if editor "$work/home2" --events "$events" --seconds 1 >"$work/open.out" 2>"$work/open.err"; then
  echo "editor-x11-events.sh: a run that left the field open succeeded" >&2
  exit 1
fi
elapsed=$(($(date +%s) - start))
cat "$work/open.out" "$work/open.err"
if ! grep -q 'still open' "$work/open.err"; then
  echo "editor-x11-events.sh: the run did not say that it ended an open window" >&2
  exit 1
fi
# One second, the five-second grace, and room for a loaded machine.
if ((elapsed > 40)); then
  echo "editor-x11-events.sh: the run took $elapsed s" >&2
  exit 1
fi
echo "A run that left the field open ended after $elapsed s and failed"

# The help alert left open with a run time longer than the grace: the host
# ends the alert with the window, stops there and closes the editor.
events=$work/help.events
printf 'wait 1000\nmouse click 688 429\nwait 800\nmouse click 924 22\nwait 500\n' >"$events"
for mode in embedded top-level; do
  options=(--events "$events" --seconds 6)
  [[ $mode == top-level ]] && options+=(--top-level)
  start=$(date +%s)
  if editor "$work/home-help-$mode" "${options[@]}" >"$work/help.out" 2>"$work/help.err"; then
    echo "editor-x11-events.sh ($mode): a run that left the alert open succeeded" >&2
    exit 1
  fi
  elapsed=$(($(date +%s) - start))
  cat "$work/help.out" "$work/help.err"
  if ! grep -q 'still open' "$work/help.err" || grep -q 'did not let go' "$work/help.err"; then
    echo "editor-x11-events.sh ($mode): the host did not end the run by closing the alert's window" >&2
    exit 1
  fi
  if [[ -z $(find "$work/home-help-$mode" -name 'Hv*.hst') ]]; then
    echo "editor-x11-events.sh ($mode): the editor's history was not written" >&2
    exit 1
  fi
  # Six seconds, the five-second grace, and room for a loaded machine.
  if ((elapsed > 45)); then
    echo "editor-x11-events.sh ($mode): the run took $elapsed s" >&2
    exit 1
  fi
  echo "($mode) a run that left the help alert open ended after $elapsed s with its history written"
done
