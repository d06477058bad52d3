#!/usr/bin/env bash
# The windows the editor opens under a reparenting window manager that
# raises a window when its title bar is clicked (openbox on a virtual X
# server), read from the X server. In the host's window the help alert
# names the host's top-level window as the one it is kept above, and a
# click on the host's title bar leaves the alert above the host's frame;
# no tool-tip shows while the alert is open, though the pointer rests on
# the help button it was opened by; a file dialog's program is given the
# host's window to stay above. In a window of its own the editor's frame,
# title bar and all, lies on the screen.
#   editor-x11-window-owners.sh SCRALL_HOST
set -euo pipefail
host=$1

source "$(dirname "$0")/virtual-x.sh"
export DISPLAY=":$display"
windows() { python3 "$(dirname "$0")/x11-windows.py" ":$display" "$@"; }

# Whatever a failed check leaves running goes with the check.
running=""
trap 'for child in $running; do kill -9 "$child" 2>/dev/null || true; done; cleanup' EXIT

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
DISPLAY=":$display" HOME="$work/openbox-home" openbox --sm-disable --config-file "$config" >"$work/openbox.log" 2>&1 &
server_pids=("$!" "${server_pids[@]}")
for _ in $(seq 1 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "editor-x11-window-owners.sh: the window manager did not start:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi
park_pointer 1430 890
popups_before=$(windows popups)

fail() {
  echo "editor-x11-window-owners.sh: $*" >&2
  exit 1
}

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
in_home "$work/home-embedded" "$host" editor --events "$work/help.events" --seconds 6 \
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

# The box modeler's "Load..." in the host's window, with a stand-in for
# zenity that writes down its arguments: the dialog is to stay above the
# host's top-level window.
mkdir -p "$work/zenity"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s"\nexec sleep 600\n' "$work/zenity.args" >"$work/zenity/zenity"
chmod +x "$work/zenity/zenity"
printf 'wait 1000\nmouse click 688 429\nwait 800\nmouse click 321 527\nwait 500\nmouse click 350 250\n' \
  >"$work/load.events"
in_home "$work/home-load" env PATH="$work/zenity:$PATH" "$host" editor --events "$work/load.events" --seconds 2 \
  >"$work/load.out" 2>&1 &
run_pid=$!
running="$running $run_pid"
wait_for "the file dialog" test -s "$work/zenity.args"
attach=$(sed -n 's/^--attach=//p' "$work/zenity.args")
clients=$(windows clients)
wait "$run_pid" || true
if [[ -z $attach ]] || ! grep -qx "$attach" <<<"$clients"; then
  fail "the file dialog was given no top-level window to stay above (\"--attach=$attach\", clients: $clients)"
fi
echo "the file dialog is to stay above the top-level window $attach"

# The editor in a window of its own: its frame's corner on the screen.
in_home "$work/home-top-level" "$host" editor --top-level --seconds 6 >"$work/top-level.out" 2>&1 &
run_pid=$!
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
wait "$run_pid"
