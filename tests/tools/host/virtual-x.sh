# Sourced by the X11 editor checks: a work folder and a virtual X server of
# their own, all gone when the script ends. Afterwards $work is the folder
# and $display the server's number; start_virtual_x starts one more and sets
# $display to it. Xvfb picks a free display itself and writes its number to
# the descriptor, so checks running side by side never share one.
# start_window_manager puts a reparenting window manager on $display;
# park_pointer X Y moves the server's pointer there.
# in_home DIR COMMAND... runs the command with a fresh home in DIR;
# start_in_home DIR OUT ERR COMMAND... starts it so in the background;
# write_silence FILE writes a short silent input; type_keys TEXT prints
# the --events lines that type it; let_go CHECK STATUS SECONDS ERR checks a
# run that left a window of the editor open.
work=$(mktemp -d)
# The servers and the window managers on them, each manager before its server.
server_pids=()
cleanup() {
  local pid
  for pid in "${server_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

in_home() {
  local home=$1
  shift
  mkdir -p "$home"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache "$@"
}

# start_in_home DIR OUT ERR COMMAND...: the command as in_home runs it, in
# the background as a process of its own ($pid afterwards), with every
# signal at its default (a script's background job would ignore SIGINT),
# its output to OUT and its errors to ERR.
start_in_home() {
  local home=$1 out=$2 err=$3
  shift 3
  mkdir -p "$home"
  (HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    exec env --default-signal "$@" >"$out" 2>"$err") &
  pid=$!
}

# write_silence FILE: a tenth of a second of stereo silence at 48 kHz.
write_silence() {
  python3 - "$1" <<'PY'
import sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(2)
    out.setsampwidth(2)
    out.setframerate(48000)
    out.writeframes(bytes(4 * 4800))
PY
}

# type_keys TEXT: a key down and up per character, in the framework's codes:
# a letter's or digit's own (capitals), 190 for a point.
type_keys() {
  local text=$1 i c code
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    if [[ $c == . ]]; then code=190; else code=$(printf '%d' "'$c"); fi
    printf 'key down %d\nkey up %d\n' "$code" "$code"
  done
}

# let_go CHECK STATUS SECONDS ERR: fails the check named CHECK unless the
# run (its exit status, how long it took, its error output) was held by a
# window of the editor until the host closed the window the editor lives in,
# and then let go, failing, soon after its time.
let_go() {
  local check=$1 status=$2 elapsed=$3 err=$4
  if grep -q 'did not let go' "$err"; then
    echo "$check: the run was held until the host's last resort" >&2
    exit 1
  fi
  if ((status == 0)) || ! grep -q 'still open' "$err"; then
    echo "$check: the run did not say that it ended an open window" >&2
    exit 1
  fi
  # Half a second, the five-second grace, and room for a loaded machine.
  if ((elapsed > 40)); then
    echo "$check: the run took $elapsed s" >&2
    exit 1
  fi
}

# start_window_manager: openbox on $display, which moves every top-level
# window into a frame of its own, as a desktop's manager does; ready once it
# has said so on the root window. It binds no mouse buttons: the grab a
# manager holds a press in until it lets the client have it would hold
# back an injected release, which then comes wherever XTest has moved the
# pointer meanwhile.
start_window_manager() {
  local pid config=$work/openbox-$display.xml
  printf '<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc"><mouse/></openbox_config>\n' \
    >"$config"
  DISPLAY=":$display" HOME="$work/openbox-$display" openbox --sm-disable --config-file "$config" \
    >"$work/openbox-$display.log" 2>&1 &
  pid=$!
  server_pids=("$pid" "${server_pids[@]}")
  for _ in $(seq 1 200); do
    if DISPLAY=":$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$(basename "$0"): the window manager did not start:" >&2
  cat "$work/openbox-$display.log" >&2
  exit 1
}

# park_pointer X Y: the server's pointer, which the tool tips follow, at that
# point of the screen.
park_pointer() {
  python3 - ":$display" "$1" "$2" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 2 + [ctypes.c_int] * 2
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(sys.argv[1].encode())
if not display:
    sys.exit("park_pointer: no connection to the virtual server")
x.XWarpPointer(display, 0, x.XDefaultRootWindow(display), 0, 0, 0, 0, int(sys.argv[2]), int(sys.argv[3]))
x.XFlush(display)
x.XCloseDisplay(display)
PY
}

# -noreset: a server left by its last client otherwise resets, and drops a
# connection being made meanwhile, as a desktop whose session holds its
# clients never does; the runs here come and go one after the other.
start_virtual_x() {
  local n=${#server_pids[@]}
  exec 3>"$work/display$n"
  Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp -noreset >"$work/xvfb$n.log" 2>&1 &
  local pid=$!
  server_pids+=("$pid")
  exec 3>&-
  for _ in $(seq 1 200); do
    [[ -s $work/display$n ]] && break
    if ! kill -0 "$pid" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  if [[ ! -s $work/display$n ]]; then
    echo "$(basename "$0"): Xvfb did not start:" >&2
    cat "$work/xvfb$n.log" >&2
    exit 1
  fi
  display=$(head -n 1 "$work/display$n")
}
start_virtual_x
