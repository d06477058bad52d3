#!/usr/bin/env bash
# The editor's other windows under a virtual X server. "editpalette" shows
# the palette editor with its entries and buttons. A modal session opened
# from one of them and left open at the end of a run (the design panel's
# name field, the palette editor's colour chooser), the help alert raised
# while a combo box's list is open (many times over, a picture asked for
# at the end) and the question of "resourcedir" for a missing folder show
# and hold the run; once the host closes the window the editor lives in,
# each ends as cancelled (the question's follow-up, an alert opened for the
# closed editor, ends at once) and the run lets go (it says so and fails,
# soon after its time), with no X error, the editor closed as at the end of
# any run and its history written. The editor in the host's window and in a
# window of its own.
#   editor-x11-tool-windows.sh SCRALL_HOST
set -euo pipefail
host=$1

source "$(dirname "$0")/virtual-x.sh"
export DISPLAY=":$display"

# Runs the host with a fresh home in the folder given first; the other
# arguments follow "editor".
editor() { in_home "$1" "$host" editor "${@:2}"; }

# viewable TITLE: whether a top-level window of that title is on the screen.
viewable() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\": .*/\1/p"); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}

# The preset manager a fresh home opens, closed once it has faded in.
start='wait 1000\nmouse click 688 428\nwait 600\n'

# held NAME EVENTS TITLES [EDITOR OPTIONS...]: one run that leaves a session
# open; fails the check unless each window of the "|"-separated TITLES was
# seen on the screen, the run let go as described, no X error was reported
# and the editor's history was written.
held() {
  local name=$1 events=$2 titles=$3
  shift 3
  local out=$work/$name.out err=$work/$name.err began title
  local -a list
  local -A seen=()
  IFS='|' read -r -a list <<<"$titles"
  began=$(date +%s)
  editor "$work/home-$name" --events "$events" --seconds 0.5 "$@" >"$out" 2>"$err" &
  local pid=$! status=0
  while kill -0 "$pid" 2>/dev/null; do
    for title in "${list[@]}"; do
      [[ -n ${seen[$title]:-} ]] || ! viewable "$title" || seen[$title]=1
    done
    sleep 0.1
  done
  wait "$pid" || status=$?
  local elapsed=$(($(date +%s) - began))
  cat "$out" "$err"
  for title in "${list[@]}"; do
    if [[ -z ${seen[$title]:-} ]]; then
      echo "editor-x11-tool-windows.sh ($name): no window \"$title\" showed" >&2
      exit 1
    fi
  done
  let_go "editor-x11-tool-windows.sh ($name)" "$status" "$elapsed" "$err"
  if grep -qi 'X error' "$err"; then
    echo "editor-x11-tool-windows.sh ($name): the run met an X error" >&2
    exit 1
  fi
  if [[ -z $(find "$work/home-$name" -name 'Hv*.hst') ]]; then
    echo "editor-x11-tool-windows.sh ($name): the editor's history was not written" >&2
    exit 1
  fi
  echo "($name) the run with the session open ended after $elapsed s"
}

# The palette editor's picture: 400 × 400 at (100, 100) on the screen, where
# the embedded editor's picture starts too.
printf "${start}console editpalette\nwait 1000\nscreenshot %s\n" "$work/palette.png" >"$work/palette.events"
editor "$work/home-palette" --events "$work/palette.events" --seconds 0.3
PYTHONPATH=$(dirname "$0") PYTHONDONTWRITEBYTECODE=1 python3 - "$work/palette.png" <<'PY'
import sys
from collections import Counter
from pngread import read_png

_, _, at = read_png(sys.argv[1])

def fail(why):
    sys.exit('editor-x11-tool-windows.sh, palette editor: ' + why)

def luminance(p):
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2])

def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)

def text_in(left, top, right, bottom):
    """The pixels that stand out (contrast 3 or more) from the box's own ground."""
    pixels = [at(x, y) for y in range(top, bottom + 1) for x in range(left, right + 1)]
    ground = Counter(pixels).most_common(1)[0][0]
    return sum(1 for p in pixels if ratio(p, ground) >= 3)

colours = {at(x, y) for y in range(100, 500) for x in range(100, 500)}
if len(colours) < 8:
    fail('its window shows %d colour(s)' % len(colours))
# The list's entries: lines of text right of the swatches, a band of rows
# with text for each.
lines = [text_in(172, y, 430, y) > 0 for y in range(129, 400)]
entries = sum(1 for i, line in enumerate(lines) if line and (i == 0 or not lines[i - 1]))
if entries < 10:
    fail('its list shows %d entries' % entries)
buttons = {'Set...': (148, 405, 197, 420), 'Reset': (203, 405, 252, 420), 'Find': (258, 405, 307, 420),
           'Grab': (313, 405, 362, 420), 'Reset (all)': (172, 457, 261, 474), 'Save': (267, 457, 356, 474),
           'Load': (362, 457, 451, 474)}
for name, (left, top, right, bottom) in buttons.items():
    if text_in(left + 2, top + 2, right - 2, bottom - 2) < 20:
        fail('its button "%s" shows no caption' % name)
print('The palette editor shows %d entries and its %d buttons' % (entries, len(buttons)))
PY

# Design mode, switched on by the console for the editors opened later; a
# click on the editor chooses the window to add to (and may raise the
# editor's own window: a click on the panel's strip below it raises the panel
# again), then the panel's "New Window:" list and a type in it open the name
# field.
printf 'console design\n' >"$work/design-on.events"
for name in design-field design-field-top-level; do
  editor "$work/home-$name" --events "$work/design-on.events" --seconds 0.3 >/dev/null
done
{
  printf "${start}console design\nwait 1000\nmouse click 60 500\nwait 500\nmouse click 800 680\nwait 500\n"
  printf 'mouse click 233 160\nwait 600\nmouse click 233 204\nwait 600\n'
} >"$work/design.events"
held design-field "$work/design.events" 'Design Panel'
held design-field-top-level "$work/design.events" 'Design Panel' --top-level

# The palette editor's first entry and its "Set...": the colour chooser.
printf "${start}console editpalette\nwait 1000\nmouse click 220 137\nwait 300\nmouse click 172 413\nwait 500\n" \
  >"$work/chooser.events"
held chooser "$work/chooser.events" 'Select Color'
held chooser-top-level "$work/chooser.events" 'Select Color' --top-level

# The waveshaper's Tension list open on the distortion panel, then "help".
printf "${start}mouse click 475 354\nwait 600\nconsole help\nwait 500\n" >"$work/help.events"
for n in 1 2 3 4; do
  held "help-over-list-$n" "$work/help.events" 'Curve Shape ComboBox Popup|Scrall2' --screenshot "$work/help.png"
done
held help-over-list-top-level "$work/help.events" 'Curve Shape ComboBox Popup|Scrall2' --top-level

# The question of "resourcedir" for a folder that does not exist.
printf "${start}console resourcedir %s\nwait 500\n" "$work/not-there" >"$work/question.events"
held question "$work/question.events" 'Scrall2'
held question-top-level "$work/question.events" 'Scrall2' --top-level
