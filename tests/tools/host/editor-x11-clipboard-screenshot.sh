#!/usr/bin/env bash
# Design mode's clipboard screenshot from the keyboard, through the X server
# as a user presses it: Caps Lock on, then Super held while F8 goes down and
# up, once held a while and once let go of at once (Super is up before the
# editor reads the press). While the editor is still open the clipboard
# offers image/png, and it decodes to a picture of the editor's size.
#   editor-x11-clipboard-screenshot.sh SCRALL_HOST
set -euo pipefail
host=$1

source "$(dirname "$0")/virtual-x.sh"
export DISPLAY=":$display"

home=$work/home
editor() { in_home "$home" "$host" editor "$@"; }

# The console's design command enables design mode for the editors opened
# after it.
printf 'wait 1000\nconsole design\nwait 300\n' >"$work/enable.events"
editor --events "$work/enable.events" --seconds 0.5 >/dev/null

# shot NAME HOLD: Super+F8 with F8 held HOLD milliseconds (0: the up follows
# the down at once); Super gives the editor's Control under X11 (key flag 8).
shot() {
  local name=$1 hold=$2
  {
    printf '%s\n' 'wait 1000' 'capslock on' 'wait 500' 'key down 119 8'
    ((hold == 0)) || printf 'wait %d\n' "$hold"
    printf '%s\n' 'key up 119 8' 'wait 200' 'capslock off' 'wait 5000'
  } >"$work/$name.events"
  editor --events "$work/$name.events" --seconds 0.5 >"$work/$name.out" 2>"$work/$name.err" &
  local editor_pid=$!

  local offered=0
  while kill -0 "$editor_pid" 2>/dev/null; do
    if xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx 'image/png'; then
      offered=1
      break
    fi
    sleep 0.2
  done
  if ((offered)); then
    xclip -selection clipboard -o -t image/png >"$work/$name.png"
  fi
  local status=0
  wait "$editor_pid" || status=$?
  cat "$work/$name.out"
  if ((status != 0)); then
    echo "editor-x11-clipboard-screenshot.sh, $name: the editor ended with status $status:" >&2
    cat "$work/$name.err" >&2
    exit 1
  fi
  if ! grep -q '^Events: [0-9]*, played through the X server$' "$work/$name.out"; then
    echo "editor-x11-clipboard-screenshot.sh, $name: the events did not go through the X server" >&2
    exit 1
  fi
  if ((!offered)); then
    echo "editor-x11-clipboard-screenshot.sh, $name: the clipboard never offered image/png" >&2
    exit 1
  fi

  local size
  size=$(sed -n 's/^Editor: \([0-9]*\) x \([0-9]*\)$/\1 \2/p' "$work/$name.out")
  # The whole stream: signature, chunks with their checksums, the header,
  # and image data that inflates to one filter byte and width RGBA pixels a
  # row.
  python3 - "$work/$name.png" $size <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
width, height = int(sys.argv[2]), int(sys.argv[3])
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("the clipboard's image/png is not a PNG stream")
pos, chunks = 8, []
while pos + 12 <= len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
    if len(body) != length or zlib.crc32(kind + body) != crc:
        sys.exit("a broken %r chunk" % kind)
    chunks.append((kind, body))
    pos += 12 + length
kinds = [kind for kind, _ in chunks]
if not kinds or kinds[0] != b"IHDR" or kinds[-1] != b"IEND" or pos != len(data):
    sys.exit("chunks %r" % kinds)
w, h, depth, colour = struct.unpack(">IIBB", chunks[0][1][:10])
if (w, h, depth, colour) != (width, height, 8, 6):
    sys.exit("a %d x %d picture (depth %d, colour type %d), not %d x %d RGBA" % (w, h, depth, colour, width, height))
pixels = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
if len(pixels) != height * (1 + 4 * width):
    sys.exit("%d bytes of image data for %d x %d" % (len(pixels), width, height))
print("The clipboard held a %d x %d PNG of the editor" % (w, h))
PY
}

shot held 200
shot at-once 0
