#!/usr/bin/env bash
# The windows the editor opens under a reparenting window manager that
# raises a window when its title bar is clicked (openbox on a virtual X
# server), read from the X server. In the host's window the help alert
# names the host's top-level window as the one it is kept above, and a
# click on the host's title bar leaves the alert above the host's frame;
# no tool-tip shows while the alert is open, though the pointer rests on
# the help button it was opened by. A file dialog's window, whether or not
# its program ties it to anything, names the window that holds the editor
# (the host's, or the editor's own) as its owner and stays above it through
# a click on that window's title bar, a raise and an activation, under
# openbox and under fluxbox; with a stand-in for zenity that maps a window
# naming no owner, with one that is a shell wrapper whose child maps it (and
# is gone after the run), and with the real zenity where it is installed. In a
# window of its own the editor's frame, title bar and all, lies on the
# screen.
#   editor-x11-window-owners.sh SCRALL_HOST
set -euo pipefail
host=$1
here=$(cd "$(dirname "$0")" && pwd)

source "$here/virtual-x.sh"
export DISPLAY=":$display"
windows() { python3 "$here/x11-windows.py" ":$display" "$@"; }

# Whatever a failed check leaves running goes with the check.
running=""
trap 'for child in $running; do kill -9 "$child" 2>/dev/null || true; done; cleanup' EXIT

fail() {
  echo "editor-x11-window-owners.sh: $*" >&2
  exit 1
}

# start_manager NAME COMMAND...: a window manager on $display, ready once
# it has said so on the root window.
start_manager() {
  local name=$1
  shift
  mkdir -p "$work/$name-home"
  DISPLAY=":$display" HOME="$work/$name-home" "$@" >"$work/$name.log" 2>&1 &
  server_pids=("$!" "${server_pids[@]}")
  for _ in $(seq 1 200); do
    xprop -display ":$display" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  cat "$work/$name.log" >&2
  fail "the window manager $name did not start"
}

# openbox as start_window_manager starts it, but with a press on a title
# bar raising its window, as every desktop's manager does; no other
# binding, so the editor's own presses reach it untouched.
config=$work/openbox-raise.xml
cat >"$config" <<'XML'
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"><mouse>
<context name="Titlebar"><mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind></context>
</mouse></openbox_config>
XML
start_manager openbox openbox --sm-disable --config-file "$config"
park_pointer 1430 890
popups_before=$(windows popups)

# wait_for WHAT COMMAND...: until the command succeeds, for up to 30 s.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 1 300); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what did not happen"
}

# The managed client naming another one as its owner: the alert.
find_alert() {
  local client
  for client in $(windows clients); do
    if [[ $(windows transient "$client") != 0 ]]; then
      alert=$client
      return 0
    fi
  done
  return 1
}

# index_in_stacking WINDOW: its place among the root's children, bottom 0.
index_in_stacking() {
  windows stacking | grep -nx "$1" | cut -d: -f1
}

# The help alert opened in the host's window (the preset manager a fresh
# home opens closed first); the run stays for the checks.
printf 'wait 1000\nmouse click 688 429\nwait 800\nmouse click 924 22\n' >"$work/help.events"
# Its time outlasts the checks on a loaded machine.
in_home "$work/home-embedded" "$host" editor --events "$work/help.events" --seconds 20 \
  >"$work/embedded.out" 2>"$work/embedded.err" &
run_pid=$!
running="$running $run_pid"
alert=""
wait_for "the help alert" find_alert
owner=$(windows transient "$alert")
clients=$(windows clients)
if ! grep -qx "$owner" <<<"$clients"; then
  fail "the alert's WM_TRANSIENT_FOR ($owner) is no top-level window the manager keeps"
fi
if [[ $owner == "$alert" ]]; then
  fail "the alert names itself as its owner"
fi
echo "the alert names the top-level window $owner as its owner"

# Past the tool-tip's delay with the pointer on the help button: no popup
# of the editor has come up over the alert.
sleep 2
popups_now=$(windows popups)
if [[ $popups_now != "$popups_before" ]]; then
  fail "a tool-tip showed while the alert was open (mapped override-redirect windows: $popups_now)"
fi
echo "no tool-tip showed over the alert"

# A click on the host's title bar: the manager raises the host's frame and
# keeps the alert above it.
read -r left top width _ < <(windows geometry "$(windows frame "$owner")")
read -r _ client_top _ _ < <(windows geometry "$owner")
windows click $((left + width / 2)) $(((top + client_top) / 2))
sleep 1
host_index=$(index_in_stacking "$(windows frame "$owner")")
alert_index=$(index_in_stacking "$(windows frame "$alert")")
if ((alert_index <= host_index)); then
  fail "after a click on the host's title bar the host's frame ($host_index) is above the alert's ($alert_index)"
fi
echo "after a click on the host's title bar the alert stays above the host's window"
# The run ends the alert with the editor's window, as it does without a
# manager.
status=0
wait "$run_pid" || status=$?
cat "$work/embedded.out" "$work/embedded.err"
let_go "editor-x11-window-owners.sh (embedded)" "$status" 0 "$work/embedded.err"

# The box modeler's "Load..." (the preset manager a fresh home opens closed
# first). The stand-in for zenity writes down its arguments and maps a
# window of its process that names no owner, as zenity itself may do.
mkdir -p "$work/zenity"
cat >"$work/zenity/zenity" <<SH
#!/bin/sh
printf '%s\\n' "\$@" >"$work/zenity.args"
exec python3 "$here/x11-windows.py" "\$DISPLAY" dialog
SH
chmod +x "$work/zenity/zenity"
# The same dialog from a wrapper's child: the wrapper does not exec it.
mkdir -p "$work/wrapper"
cat >"$work/wrapper/zenity" <<SH
#!/bin/sh
python3 "$here/x11-windows.py" "\$DISPLAY" dialog
SH
chmod +x "$work/wrapper/zenity"
printf 'wait 1000\nmouse click 688 429\nwait 800\nmouse click 321 527\nwait 500\nmouse click 350 250\n' \
  >"$work/load.events"

# parent_of PID: its parent's process id, empty once it is gone.
parent_of() {
  local stat_line fields
  { read -r stat_line <"/proc/$1/stat"; } 2>/dev/null || return 0
  # The fields after the command's name, which may hold spaces.
  read -r -a fields <<<"${stat_line##*) }"
  echo "${fields[1]}"
}

# The managed client of a program the run's host started, or of that
# program's child: the dialog ($dialog_pid its process).
host_program=$(readlink -f "$host")
find_dialog() {
  local client pid parent
  for client in $(windows clients); do
    pid=$(windows pid "$client")
    parent=$(parent_of "$pid")
    [[ -n $parent && $(readlink -f "/proc/$parent/exe" 2>/dev/null) != "$host_program" ]] &&
      parent=$(parent_of "$parent")
    if [[ -n $parent && $(readlink -f "/proc/$parent/exe" 2>/dev/null) == "$host_program" ]]; then
      dialog=$client
      dialog_pid=$pid
      return 0
    fi
  done
  return 1
}

# check_file_dialog CHECK PATH [EDITOR OPTIONS...]: "Load..." in a run with
# that PATH; the dialog's window names the only other managed client, the
# window that holds the editor ($holder afterwards), as its owner, and the
# dialog's frame stays above that window's through a click on its title
# bar, a raise and an activation.
check_file_dialog() {
  local check=$1 path=$2
  shift 2
  start_in_home "$work/home-$check" "$work/$check.out" "$work/$check.err" env PATH="$path" GSETTINGS_BACKEND=memory \
    "$host" editor --events "$work/load.events" --seconds 600 "$@"
  run_pid=$pid
  running="$running $run_pid"
  dialog=""
  wait_for "the file dialog ($check)" find_dialog
  local clients owner
  clients=$(windows clients)
  holder=$(grep -vx "$dialog" <<<"$clients" || true)
  if [[ $(wc -w <<<"$holder") != 1 ]]; then
    fail "($check) no single window holds the editor beside the dialog (clients: $clients)"
  fi
  # The manager may read the owner a moment after it framed the window.
  local until=$((SECONDS + 30))
  while :; do
    owner=$(windows transient "$dialog")
    if [[ $owner != 0 ]] || ((SECONDS >= until)); then break; fi
    sleep 0.1
  done
  if [[ $owner != "$holder" ]]; then
    fail "($check) the dialog's WM_TRANSIENT_FOR is $owner, not the window that holds the editor ($holder)"
  fi
  local action left top width client_top holder_index dialog_index
  for action in none click raise activate; do
    case $action in
      click)
        read -r left top width _ < <(windows geometry "$(windows frame "$holder")")
        read -r _ client_top _ _ < <(windows geometry "$holder")
        windows click $((left + width / 2)) $(((top + client_top) / 2))
        ;;
      raise) xdotool windowraise "$holder" ;;
      activate) xdotool windowactivate "$holder" ;;
    esac
    sleep 1
    kill -0 "$run_pid" 2>/dev/null || fail "($check) the run ended before its checks did: $(cat "$work/$check.out" "$work/$check.err")"
    holder_index=$(index_in_stacking "$(windows frame "$holder")")
    dialog_index=$(index_in_stacking "$(windows frame "$dialog")")
    if ((dialog_index <= holder_index)); then
      fail "($check) after \"$action\" the frame of the window that holds the editor ($holder_index) is above the dialog's ($dialog_index)"
    fi
  done
  echo "($check) the dialog names $holder as its owner and stays above it through a click on its title bar, a raise and an activation"
  # The checks, not the clock, end the run.
  kill -TERM "$run_pid"
  wait "$run_pid" || true
  if kill -0 "$dialog_pid" 2>/dev/null && [[ $(cut -d' ' -f3 "/proc/$dialog_pid/stat" 2>/dev/null) != Z ]]; then
    fail "($check) the dialog's process $dialog_pid outlived the run"
  fi
}

# Every check of the dialog under the window manager running; the program
# is also given the host's window to stay above.
check_dialogs() {
  local manager=$1 attach
  check_file_dialog "$manager-stand-in" "$work/zenity:$PATH"
  attach=$(sed -n 's/^--attach=//p' "$work/zenity.args")
  if [[ $attach != "$holder" ]]; then
    fail "($manager) the file dialog was given \"--attach=$attach\", not the host's window $holder"
  fi
  check_file_dialog "$manager-stand-in-top-level" "$work/zenity:$PATH" --top-level
  check_file_dialog "$manager-wrapper" "$work/wrapper:$PATH"
  if command -v zenity >/dev/null; then
    check_file_dialog "$manager-zenity" "$PATH"
    check_file_dialog "$manager-zenity-top-level" "$PATH" --top-level
  fi
}
check_dialogs openbox

# The editor in a window of its own: its frame's corner on the screen.
start_in_home "$work/home-top-level" "$work/top-level.out" "$work/top-level.err" "$host" editor --top-level --seconds 600
run_pid=$pid
running="$running $run_pid"
find_editor() {
  editor_window=$(windows clients)
  [[ -n $editor_window ]]
}
wait_for "the editor's window" find_editor
sleep 1
read -r left top _ _ < <(windows geometry "$(windows frame "$editor_window")")
read -r client_left client_top _ _ < <(windows geometry "$editor_window")
if ((left < 0 || top < 0)); then
  fail "the editor's frame lies at ($left, $top), off the screen"
fi
if ((client_top <= top)); then
  fail "the editor's window is not in a frame with a title bar (frame at $top, window at $client_top)"
fi
echo "the editor's frame lies at ($left, $top), its window at ($client_left, $client_top)"
kill -TERM "$run_pid"
status=0
wait "$run_pid" || status=$?
if ((status != 143)); then
  fail "the top-level run sent SIGTERM ended with status $status: $(cat "$work/top-level.out" "$work/top-level.err")"
fi

# The same dialogs under fluxbox, with its own bindings: a press on a title
# bar raises its window. It sets no wallpaper, which it would otherwise
# complain of in a window of its own.
start_virtual_x
export DISPLAY=":$display"
mkdir -p "$work/fluxbox-bin"
printf '#!/bin/sh\n' >"$work/fluxbox-bin/fbsetbg"
chmod +x "$work/fluxbox-bin/fbsetbg"
start_manager fluxbox env PATH="$work/fluxbox-bin:$PATH" fluxbox
check_dialogs fluxbox
