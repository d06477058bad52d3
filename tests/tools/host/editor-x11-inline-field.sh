#!/usr/bin/env bash
# Typing a value into the product's own readouts under X11, as a user does:
# a double-click on a value opens the inline field over it, the typed
# digits show in the field, Return sets the parameter (the host sees the
# change) and the picture read back from the server shows the field, and
# afterwards the tooltip, painted. Once embedded in the host's window and
# once in a window of the editor's own, once with a click right after the
# double-click; then a readout of the delay panel, and a value typed after
# the editor's Control chords; last, the field closed by another client's
# click on a switch, its press and release sent together.
#   editor-x11-inline-field.sh SCRALL_HOST
set -euo pipefail
host=$1

source "$(dirname "$0")/virtual-x.sh"
export DISPLAY=":$display"

# Runs the host with a fresh home in the folder given first; the other
# arguments follow "editor".
editor() { in_home "$1" "$host" editor "${@:2}"; }

# type_field TEXT: type_keys, but "^" and a capital letter is that letter
# with Super held (the editor's Control under X11).
type_field() {
  local text=$1 i code
  for ((i = 0; i < ${#text}; i++)); do
    if [[ ${text:i:1} == ^ ]]; then
      code=$(printf '%d' "'${text:i+1:1}")
      printf 'key down %d 8\nkey up %d 8\n' "$code" "$code"
      i=$((i + 1))
    else
      type_keys "${text:i:1}"
    fi
  done
}

# edit NAME PANEL_X X Y CLICKS TEXT PARAMETER VALUE [editor arguments]:
# closes the preset manager a fresh home opens, chooses the panel,
# double-clicks the readout at (X, Y) (CLICKS 3: and clicks there again at
# once, before the field can be up, which puts the caret where the click
# is), types TEXT and Return, and checks what the host saw and what the
# pictures show.
edit() {
  local name=$1 panel_x=$2 x=$3 y=$4 clicks=$5 text=$6 parameter=$7 value=$8
  shift 8
  local events=$work/$name.events
  {
    printf 'wait 1000\nmouse click 688 428\nwait 600\nmouse click %d 527\nwait 600\n' "$panel_x"
    # The filter panels' rows open with the arrow below them.
    [[ $name == filter* ]] && printf 'mouse click 62 442\nwait 600\n'
    printf 'screenshot %s\n' "$work/$name-before.png"
    printf 'mouse click %d %d\nmouse double %d %d\nmouse up %d %d\n' "$x" "$y" "$x" "$y" "$x" "$y"
    ((clicks == 3)) && printf 'mouse click %d %d\n' "$x" "$y"
    printf 'wait 600\n'
    type_field "$text"
    printf 'wait 300\nscreenshot %s\nkey down 13\nkey up 13\nwait 1500\n' "$work/$name-open.png"
  } >"$events"
  if ! editor "$work/home-$name" --events "$events" --screenshot "$work/$name-after.png" --seconds 1 \
    --watch-parameters "$@" >"$work/$name.out" 2>"$work/$name.err"; then
    cat "$work/$name.out" "$work/$name.err" >&2
    echo "editor-x11-inline-field.sh, $name: the run failed" >&2
    return 1
  fi
  local seen
  seen=$(grep "^Parameter \"$parameter\" = " "$work/$name.out" | tail -n 1 | sed 's/.* = //')
  if [[ -z $seen ]] || ! python3 -c "import sys; sys.exit(abs(float('$seen') - $value) > 1e-4)"; then
    echo "editor-x11-inline-field.sh, $name: the host saw \"$parameter\" = ${seen:-nothing}, not $value" >&2
    return 1
  fi
  PYTHONPATH=$(dirname "$0") PYTHONDONTWRITEBYTECODE=1 python3 - "$work/$name-before.png" "$work/$name-open.png" \
    "$work/$name-after.png" "$x" "$y" "$name" <<'PY'
import sys
from pngread import read_png

before, opened, after = (read_png(p) for p in sys.argv[1:4])
cx, cy, name = int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
width, height, at_before = before
_, _, at_open = opened
_, _, at_after = after

def fail(why):
    sys.exit('editor-x11-inline-field.sh, %s: %s' % (name, why))

# The value's text: its light pixels in a band through the clicked point.
text_rows = [y for y in range(cy - 10, cy + 11)
             if any(sum(at_before(x, y)) > 3 * 150 for x in range(cx - 8, cx + 9))]
if not text_rows:
    fail('no value is shown at (%d, %d) before the double-click' % (cx, cy))
# The field: the pixels near the value that turned white.
white = (255, 255, 255)
field = [(x, y) for y in range(max(cy - 30, 0), min(cy + 31, height))
         for x in range(max(cx - 80, 0), min(cx + 81, width)) if at_open(x, y) == white and at_before(x, y) != white]
if not field:
    fail('the picture shows no field near (%d, %d)' % (cx, cy))
left, right = min(x for x, _ in field), max(x for x, _ in field)
top, bottom = min(y for _, y in field), max(y for _, y in field)
print('%s: the value at rows %d to %d, the field at (%d, %d) to (%d, %d)' %
      (name, text_rows[0], text_rows[-1], left, top, right, bottom))
if not (left <= cx <= right and top <= text_rows[0] and text_rows[-1] <= bottom):
    fail('the field is not over the value it edits')
if not any(at_open(x, y) == (0, 0, 0) for y in range(top, bottom + 1) for x in range(left, right + 1)):
    fail('the field shows no typed text')
# A window that was never painted, or read back without what covers the
# editor, is a solid black block.
for y in range(0, height - 8, 4):
    for x in range(0, width - 8, 4):
        if all(at_after(x + i, y + j) == (0, 0, 0) for j in range(8) for i in range(8)):
            fail('the picture after the edit is black at (%d, %d)' % (x, y))
PY
  echo "$name: \"$text\" typed, \"$parameter\" = $value"
}

edit filter-embedded 69 320 390 2 7 "Filter 1 Node 3 Gain" 7
edit filter-top-level 69 320 390 2 2.5 "Filter 1 Node 3 Gain" 2.5 --top-level
# The caret lands after the shown "0.0": the digit is appended.
edit filter-quick-click 69 320 390 3 5 "Filter 1 Node 3 Gain" 0.05
edit delay 489 165 425 2 35 "Delay Feedback" 35
# The editor's undo and redo chords type nothing into the field.
edit filter-chords 69 320 390 2 "^Z^Y4" "Filter 1 Node 3 Gain" 4

# Pre's field open with 5 typed, another client clicks Filter 1's on/off
# switch with its press and release in one batch, as a touchpad's tap comes:
# the field sets Pre first, then the switch toggles once, at once. The
# client taps where the events left the pointer, once their screenshot says
# the field is open.
tap=$work/tap
{
  printf 'wait 1000\nmouse click 688 428\nwait 600\n'
  printf 'mouse click 612 431\nmouse double 612 431\nmouse up 612 431\nwait 600\n'
  type_keys 5
  printf 'mouse move 70 588\nscreenshot %s\nwait 3000\n' "$tap-open.png"
} >"$tap.events"
python3 - "$tap-open.png" <<'PY' &
import ctypes, os, sys, time
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
end = time.monotonic() + 120
while not os.path.exists(sys.argv[1]) and time.monotonic() < end:
    time.sleep(0.02)
xtst.XTestFakeButtonEvent(display, 1, 1, 0)
xtst.XTestFakeButtonEvent(display, 1, 0, 0)
x11.XFlush(display)
PY
tapper=$!
if ! editor "$work/home-tap" --top-level --events "$tap.events" --seconds 1 --watch-parameters \
  >"$tap.out" 2>"$tap.err"; then
  cat "$tap.out" "$tap.err" >&2
  echo "editor-x11-inline-field.sh, tap: the run failed" >&2
  exit 1
fi
wait "$tapper"
# Each parameter's first line is its value at the start.
changes=$(grep -E '^Parameter "(Distortion Single-band Input Gain 1|Filter 1 Bypass)" = ' "$tap.out" |
  sed 's/^Parameter //' | awk -F' = ' 'seen[$1]++')
expected='"Distortion Single-band Input Gain 1" = 5
"Filter 1 Bypass" = 0'
if [[ $changes != "$expected" ]]; then
  printf 'editor-x11-inline-field.sh, tap: the host saw\n%s\nnot\n%s\n' "$changes" "$expected" >&2
  exit 1
fi
echo "tap: Pre set to 5, then Filter 1 switched off once"
